#include "gen/code.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// What a literal that writes itself writes, in the room it asks for.
template <class Literal>
std::string written(const Literal& literal) {
  std::string out(literal.size(), '.');
  out.resize(literal.write(out.data()) - out.data());
  return out;
}

TEST(Code, Identifier) {
  const std::pair<const char*, const char*> cases[] = {
      {"id", "id"},
      {"_Id2", "_Id2"},
      {"class", "class"},  // keywords stay
      {"  my col ", "my_col"},
      {"x; } evil(); struct y {", "x____evil____struct_y__"},
      {"2nd", "_2nd"},
      {" ", "_"},
      {"", "_"},
      {"caf\xc3\xa9", "caf_"},
      {"a\"b'c\\d", "a_b_c_d"},
  };
  for (auto [name, expected] : cases) EXPECT_EQ(code::identifier(name), expected) << name;
}

TEST(Code, StringLiterals) {
  const std::string sql = "a \"b\" \\n\r\nc\\";
  EXPECT_EQ(code::c_string(sql), "\"a \\\"b\\\" \\\\n\\n\\\nc\\\\\"");
  EXPECT_EQ(code::java_string(sql), "\"a \\\"b\\\" \\\\n\\n\" +\n\"c\\\\\"");
  // C++ escapes trigraphs; OCaml has no trigraphs and no "\?".
  EXPECT_EQ(code::caml_string("?\?/"), "\"?\?/\"");  // "\?" in this file is "?"
}

// The C++ literal, written in place or appended: ASCII texts take the one
// pass, the others (a NUL, bytes of UTF-8 or not) the C literal's escapes
// and then C++'s.
TEST(Code, CxxStringEscapesTrigraphsAndStrayBytes) {
  using namespace std::string_literals;
  const std::pair<std::string, std::string> cases[] = {
      {"a?\?=b", R"("a?\?=b")"},  // "\?" in this file is "?"
      {"?\r?", R"("?\?")"},  // the carriage return is dropped, the two "?" meet
      {"x\ny\"z", "\"x\\n\\\ny\\\"z\""},
      {"caf\xC3\xA9??", "\"caf\xC3\xA9?\\?\""},
      {"\xC3\r\xA9", "\"\xC3\xA9\""},  // well formed once the carriage return is dropped
      {"a\0b"s, R"("a\000b")"},
      {"\xFF?\xE2\x80", R"("\377?\342\200")"},
      // A stray byte past escapes already written in place.
      {"a \"b\" c?? d\xFF", R"("a \"b\" c?\? d\377")"},
  };
  for (const auto& [text, expected] : cases) {
    std::string appended;
    code::append_cxx_string(appended, text);
    EXPECT_EQ(appended, expected) << text;
    EXPECT_EQ(written(code::CxxString{text}), expected) << text;
  }
}

// OCaml skips the blanks that start a continued line, so the first of them
// is escaped; blanks elsewhere stay as they are.
TEST(Code, CamlStringKeepsLeadingBlanks) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a\n  b", "\"a\\n\\\n\\  b\""},
      {"a\n\tb", "\"a\\n\\\n\\tb\""},
      {"a\n\n b", "\"a\\n\\\n\\n\\\n\\ b\""},
      {" a  b\n", "\" a  b\\n\\\n\""},
      {" a \"b\"", "\" a \\\"b\\\"\""},
  };
  for (auto [text, expected] : cases) {
    EXPECT_EQ(code::caml_string(text), expected) << text;
    EXPECT_EQ(written(code::CamlString{text}), expected) << text;
  }
}

// C# ends a line at U+0085, U+2028 and U+2029 too; other characters, of
// the same lead bytes included, stay as they are.
TEST(Code, CsharpStringEscapesLineEnds) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\xE2\x80\xA8z", R"("a\u2028z")"},
      {"\xE2\x80\xA9\xC2\x85", R"("\u2029\u0085")"},
      {"\\\xE2\x80\xA8", R"("\\\u2028")"},
      {"'\xC2\x85'\n--\xE2\x80\xA8", "\"'\\u0085'\\n\" +\n\"--\\u2028\""},
      {"\xE2\x80\xA7 \xC2\x84 \xC3\xA9 \xE2\x82\xAC",
       "\"\xE2\x80\xA7 \xC2\x84 \xC3\xA9 \xE2\x82\xAC\""},
      {"a\r\n\"b\"", "\"a\\n\" +\n\"\\\"b\\\"\""},
      // A lead byte past escapes already written in place.
      {"a \"b\" c d\xE2\x80\xA8", R"("a \"b\" c d\u2028")"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(code::csharp_string(text), expected) << text;
    EXPECT_EQ(written(code::CsharpString{text}), expected) << text;
  }
}

}  // namespace
