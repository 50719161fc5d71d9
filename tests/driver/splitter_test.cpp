#include "sql/splitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Split {
  std::vector<splitter::Piece> pieces;
  std::string diagnostics;
};

// Splits `input`, read a few bytes at a time so that statements and
// comments straddle the reads.
Split split(const std::string& input) {
  Split out;
  error::Log log([&](std::string_view text) { out.diagnostics += text; });
  std::size_t at = 0;
  splitter::Reader read = [&](char* into, std::size_t n) {
    std::size_t got = std::min({n, input.size() - at, std::size_t{7}});
    input.copy(into, got, at);
    at += got;
    return got;
  };
  splitter::Splitter s(read, "in.sql", log);
  while (auto piece = s.next()) out.pieces.push_back(*piece);
  EXPECT_FALSE(s.next()) << "an ended sequence stays ended";
  return out;
}

std::vector<std::string> texts(const Split& s) {
  std::vector<std::string> out;
  for (const auto& p : s.pieces) out.push_back(p.text);
  return out;
}

using Texts = std::vector<std::string>;

struct TextCase {
  const char* input;
  Texts texts;
  const char* diagnostics;
};

TEST(Splitter, CutsStatementsAtEverySemicolon) {
  const TextCase cases[] = {
      {"", {}, ""},
      {"  \n\t\r\n", {}, ""},
      {"SELECT a FROM t;", {"SELECT a FROM t"}, ""},
      {"SELECT a\nFROM t ;\nDELETE FROM t;", {"SELECT a\nFROM t ", "DELETE FROM t"}, ""},
      // A ";" inside quotes or comments still ends the statement.
      {"SELECT 'a;b' FROM t;", {"SELECT 'a", "b' FROM t"}, ""},
      {"SELECT a -- x;\nFROM t;", {"SELECT a -- x", "FROM t"}, ""},
      // Comments between statements, in every style.
      {"-- c\n// c\n# c\n/* c;\n c */ SELECT 1 FROM t;", {"SELECT 1 FROM t"}, ""},
      {"SELECT 1 FROM t; -- trailing comment", {"SELECT 1 FROM t"}, ""},
      // A byte-order mark at the very start is not content.
      {"\xEF\xBB\xBFSELECT a FROM t;", {"SELECT a FROM t"}, ""},
  };
  for (const auto& c : cases) {
    Split s = split(c.input);
    EXPECT_EQ(texts(s), c.texts) << c.input;
    EXPECT_EQ(s.diagnostics, c.diagnostics) << c.input;
  }
}

TEST(Splitter, SaysWhereTheIgnoredRestOfTheInputStarts) {
  const TextCase cases[] = {
      {"SELECT a FROM t;\n\nSELECT b FROM t", {"SELECT a FROM t"},
       "in.sql:3: the rest of the input is ignored: the last statement has no terminating \";\"\n"},
      {"SELECT a FROM t;\n1 + 2;", {"SELECT a FROM t"},
       "in.sql:2: the rest of the input is ignored: a statement must start with a letter, not \"1\"\n"},
      {"(SELECT a FROM t);", {},
       "in.sql:1: the rest of the input is ignored: a statement must start with a letter, not \"(\"\n"},
      {"a;SELECT a FROM t;", {},
       "in.sql:1: the rest of the input is ignored: a statement needs at least two characters before "
       "its \";\"\n"},
      {"SELECT a FROM t;\n/* open\n\nSELECT b FROM t;", {"SELECT a FROM t"},
       "in.sql:2: the rest of the input is ignored: the comment \"/*\" is never closed\n"},
      {"- SELECT a FROM t;", {},
       "in.sql:1: the rest of the input is ignored: a statement must start with a letter, not \"-\"\n"},
      {"SELECT a FROM t;;", {"SELECT a FROM t"},
       "in.sql:1: the rest of the input is ignored: a statement must start with a letter, not \";\"\n"},
      // A byte-order mark anywhere but at the start cannot start a statement.
      {"SELECT a FROM t;\xEF\xBB\xBF", {"SELECT a FROM t"},
       "in.sql:1: the rest of the input is ignored: a statement must start with a letter, not "
       "\"\\239\"\n"},
  };
  for (const auto& c : cases) {
    Split s = split(c.input);
    EXPECT_EQ(texts(s), c.texts) << c.input;
    EXPECT_EQ(s.diagnostics, c.diagnostics) << c.input;
  }
}

struct PropsCase {
  const char* input;
  props::Props props;  // of the one statement the input holds
};

TEST(Splitter, AnnotationsBecomeTheNextStatementsProperties) {
  const PropsCase cases[] = {
      {"-- @get_user\nSELECT a FROM t;", {{"name", "get_user"}}},
      {"//@get_user trailing words\nSELECT a FROM t;", {{"name", "get_user"}}},
      {"#  @get_user\nSELECT a FROM t;", {{"name", "get_user"}}},
      {"-- [tamzo] name=get_user\nSELECT a FROM t;", {{"name", "get_user"}}},
      {"-- [tamzo] name = x  \nSELECT a FROM t;", {{"name", "x  "}}},
      {"-- [tamzo] noparse=\nSELECT a FROM t;", {{"noparse", ""}}},
      // Plain comments and empty lines may stand between annotation and statement.
      {"-- @a\n-- plain\n\n/* c */\nSELECT a FROM t;", {{"name", "a"}}},
      // The later annotation of a key wins; keys are kept newest first.
      {"-- @a\n-- [tamzo] k=v\n-- @b\nSELECT a FROM t;", {{"name", "b"}, {"k", "v"}}},
      // Not annotations: no blank after the marker, no name after "@".
      {"-- [tamzo]name=x\n-- @ x\n-- @1\nSELECT a FROM t;", {}},
  };
  for (const auto& c : cases) {
    Split s = split(c.input);
    ASSERT_EQ(s.pieces.size(), 1u) << c.input;
    EXPECT_EQ(s.pieces[0].props, c.props) << c.input;
  }
}

TEST(Splitter, PropertiesBelongToOneStatementOnly) {
  Split s = split("-- @a\nSELECT a FROM t;\nSELECT b FROM t;\n-- @c");
  ASSERT_EQ(s.pieces.size(), 2u);
  EXPECT_EQ(s.pieces[0].props, (props::Props{{"name", "a"}}));
  EXPECT_TRUE(s.pieces[1].props.empty());
  EXPECT_EQ(s.diagnostics, "");
}

TEST(Splitter, ReadsStatementsLongerThanItsReadChunk) {
  std::string big = "SELECT " + std::string(200000, 'x') + " FROM t";
  Split s = split(big + ";\n" + big + ";");
  EXPECT_EQ(texts(s), (Texts{big, big}));
}

}  // namespace
