/*
 * Tests the helpers of gen.h that turn statements into text: placeholder rewriting, default names,
 * parameter lists without repeats, formatting, buffered printing and the time stamp. The
 * statements are put together by hand with slot and statement, and no SQL is parsed. Where a
 * helper fills an object passed in, one object serves several calls, so anything left over from an
 * earlier call would show.
 */
#include "gen/gen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "backend_test_util.h"

namespace {

// start and end are offsets into the SQL text, end excluded: a ? at offset 24 is 24, 25. Nothing
// compares them with the text, so a changed SQL string needs new offsets.
sql::Param slot(std::optional<std::string> name, std::size_t start, std::size_t end,
                sql::Type type = sql::Type::Int) {
  return {{std::move(name), {start, end}}, type};
}

stmt::Statement statement(std::string sql, sql::Params params) {
  return {{}, std::move(params), stmt::Select{false}, props::set({}, "sql", std::move(sql))};
}

// A slot without a name is spelt from its position, _0 for the first, in the modes that write
// names.
TEST(Substitution, RewritesEachSlotByMode) {
  // SELECT * FROM t WHERE a=? AND b=@b
  stmt::Statement s = statement("SELECT * FROM t WHERE a=? AND b=@b",
                                {slot(std::nullopt, 24, 25), slot("b", 32, 34)});
  const std::pair<gen::Subst, const char*> cases[] = {
      {gen::Subst::None, "SELECT * FROM t WHERE a=? AND b=@b"},
      {gen::Subst::Named, "SELECT * FROM t WHERE a=@_0 AND b=@b"},
      {gen::Subst::Oracle, "SELECT * FROM t WHERE a=:_0 AND b=:b"},
      {gen::Subst::Unnamed, "SELECT * FROM t WHERE a=? AND b=?"},
  };
  // One storage for all, as a back end keeps it: refilled longer and shorter.
  std::string storage;
  for (const auto& [mode, expected] : cases) EXPECT_EQ(gen::sql_text(s, mode, storage), expected);
}

// The first text has 7 characters, so the range 6 to 99 is cut to its last one. A range that
// starts past the end, 5 to 9 in abc, shrinks to nothing at offset 3, and @x is appended.
TEST(Substitution, ClipsRangesToTheText) {
  std::string storage;
  EXPECT_EQ(gen::sql_text(statement("a=? b=?", {slot(std::nullopt, 2, 3), slot(std::nullopt, 6, 99)}),
                          gen::Subst::Named, storage),
            "a=@_0 b=@_1");
  EXPECT_EQ(gen::sql_text(statement("abc", {slot("x", 5, 9)}), gen::Subst::Named, storage), "abc@x");
}

// Create, create index and drop are named by their object alone, and the other kinds add the
// position, here 4. A name property wins over both and is kept as given, blank included.
TEST(Naming, DefaultNamesFollowTheKind) {
  const std::pair<stmt::Kind, const char*> cases[] = {
      {stmt::Select{true}, "select_4"},
      {stmt::Insert{std::nullopt, "t"}, "insert_t_4"},
      {stmt::Create{"t"}, "create_t"},
      {stmt::CreateIndex{"i"}, "create_index_i"},
      {stmt::Update{"t"}, "update_t_4"},
      {stmt::Update{std::nullopt}, "update_4"},
      {stmt::Delete{"t"}, "delete_t_4"},
      {stmt::Alter{"t"}, "alter_t_4"},
      {stmt::Drop{"t"}, "drop_t"},
      {stmt::Other{}, "statement_4"},
  };
  for (const auto& [kind, expected] : cases) EXPECT_EQ(gen::choose_name({}, kind, 4), expected);
  // Longer than the room a short name is spelt in first.
  const std::string table(200, 't');
  EXPECT_EQ(gen::choose_name({}, stmt::Delete{table}, 4), "delete_" + table + "_4");
  EXPECT_EQ(gen::choose_name(props::set({}, "name", "Get User"), stmt::Other{}, 4), "Get User");
}

TEST(Naming, UnnamedColumnsAndSlotsAreNamedByPosition) {
  EXPECT_EQ(gen::name_of({"", sql::Type::Int}, 2), "_2");
  EXPECT_EQ(gen::name_of({"id", sql::Type::Int}, 2), "id");
  EXPECT_EQ(gen::param_name_to_string({std::nullopt, {0, 1}}, 0), "_0");
}

TEST(Translate, UniqueParamValuesDropRepeatedPairs) {
  gen::Translate t(gen::sql_type_name, gen::sql_type_name);
  // Two slots count as one only when name and type both agree, so id stays twice, as Int and as
  // Text. An unnamed slot keeps the number of its place among all five, hence _4 and not _3.
  sql::Params p = {slot("id", 0, 3), slot(std::nullopt, 5, 6), slot("id", 8, 11),
                   slot("id", 13, 16, sql::Type::Text), slot(std::nullopt, 18, 19)};
  EXPECT_EQ(t.param_values(p).size(), 5u);
  // One list for all, as a back end keeps it: refilled longer and shorter.
  gen::Values out;
  t.unique_param_values(p, out);
  EXPECT_EQ(out, (gen::Values{{"id", "Int"}, {"_1", "Int"}, {"id", "Text"}, {"_4", "Int"}}));
  // Many slots, past the few searched without an index: names p0..p6 and two
  // types, whose 14 pairs first occur in the first 14 slots.
  sql::Params many;
  // Names repeat every 7 slots and types every 2, so pairs repeat every 14: slot 14 is p0 with Int
  // again, like slot 0.
  for (std::size_t i = 0; i < 60; ++i)
    many.push_back(slot("p" + std::to_string(i % 7), 3 * i, 3 * i + 2,
                        i % 2 ? sql::Type::Text : sql::Type::Int));
  gen::Values all = t.param_values(many);
  t.unique_param_values(many, out);
  EXPECT_EQ(out, gen::Values(all.begin(), all.begin() + 14));
  t.schema_values({{"a", sql::Type::Blob}, {"", sql::Type::Any}}, out);
  EXPECT_EQ(out, (gen::Values{{"a", "Blob"}, {"_1", "Any"}}));
}

TEST(Text, FormatAndReplaceAll) {
  EXPECT_EQ(gen::format("%s_%u", "select", 3u), "select_3");
  EXPECT_EQ(gen::format("%04u-%02u", 7, 5), "0007-05");
  EXPECT_EQ(gen::replace_all("a---b----c", "--", "&mdash;"), "a&mdash;-b&mdash;&mdash;c");
  EXPECT_EQ(gen::replace_all("x *) (* y", "*)", "* )"), "x * ) (* y");
}

TEST(Text, FormatCopiesTextAroundConversions) {
  struct Case {
    std::string got, want;
  };
  // A width pads with zeros but never cuts, so 123 under %02u stays whole. The largest 64-bit
  // value has 20 digits, which is also the greatest width accepted.
  const Case cases[] = {
      {gen::format(""), ""},
      {gen::format("no conversion"), "no conversion"},
      {gen::format("%s", "whole"), "whole"},
      {gen::format("%s%s", "a", "b"), "ab"},
      {gen::format("[%s]", ""), "[]"},
      {gen::format("100%%"), "100%"},
      {gen::format("%%%s%%", "x"), "%x%"},
      {gen::format("%u", 0u), "0"},
      {gen::format("%02u", 123u), "123"},
      {gen::format("%010u", 42u), "0000000042"},
      {gen::format("%020u", 42u), "00000000000000000042"},
      {gen::format("%u", 18446744073709551615ull), "18446744073709551615"},
      {gen::format("a%sb%uc", "-", 7), "a-b7c"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// In turn: a lone percent sign, a width without its conversion, a missing argument, one too many,
// an unsupported conversion and a width above 20.
TEST(Text, FormatRejectsMismatchedConversions) {
  EXPECT_THROW(gen::format("%"), std::logic_error);
  EXPECT_THROW(gen::format("%05"), std::logic_error);
  EXPECT_THROW(gen::format("%s"), std::logic_error);
  EXPECT_THROW(gen::format("x", "y"), std::logic_error);
  EXPECT_THROW(gen::format("%d", 1), std::logic_error);
  EXPECT_THROW(gen::format("%021u", 1), std::logic_error);
}

// Short texts are copied by moves of fixed sizes: each length lands exactly,
// without touching the characters around it.
TEST(Text, CopiesTextsOfEveryLength) {
  const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (std::size_t n = 0; n <= text.size(); ++n) {
    // A guard character stands on each side of the n copied. Copying starts at index 1, so the
    // returned end must be index n + 1.
    std::string out(n + 2, '#');
    char* end = gen::detail::copy(out.data() + 1, std::string_view(text).substr(0, n));
    EXPECT_EQ(end - out.data(), static_cast<std::ptrdiff_t>(n + 1));
    EXPECT_EQ(out, "#" + text.substr(0, n) + "#");
  }
}

TEST(Printer, HandsTheTextOverInOrder) {
  backend_test::Printed printed;
  gen::Printer& out = printed.out;
  out.output("a %s", "b");
  // output adds the indent and a line end, indent adds the blanks only, and write adds neither.
  out.indented([&] {
    out.output("%u", 1u);
    out.indent("x");
    out.write("y\n");
  });
  EXPECT_EQ(printed.text, "");
  out.flush();
  EXPECT_EQ(printed.text, "a b\n  1\n  xy\n");
  out.print("z");
  EXPECT_EQ(printed.text, "a b\n  1\n  xy\nz\n");
  // Bigger than the buffer: handed over without a copy, after what is pending.
  const std::string big(1 << 17, 'w');
  out.write("<");
  out.write(big);
  EXPECT_TRUE(printed.text == "a b\n  1\n  xy\nz\n<" + big);
}

// Lines past the buffer's size: the printer hands the text over by itself
// once it holds enough, in order, and keeps no more than its buffer.
TEST(Printer, HandsOverByItselfWhenFull) {
  backend_test::Printed printed;
  gen::Printer& out = printed.out;
  std::string expected;
  std::size_t most_pending = 0;
  // The lines come to 214,039 characters, well past the 131,072 allowed below, so a printer that
  // held everything until flush would fail.
  for (unsigned i = 0; i < 4000; ++i) {
    const std::string line(i % 97, 'a' + i % 26);
    out.output("%u %s", i, line);
    expected += std::to_string(i) + ' ' + line + '\n';
    most_pending = std::max(most_pending, expected.size() - printed.text.size());
    ASSERT_EQ(printed.text, expected.substr(0, printed.text.size()));
  }
  EXPECT_FALSE(printed.text.empty());
  EXPECT_LE(most_pending, std::size_t{1} << 17);
  out.flush();
  EXPECT_TRUE(printed.text == expected);
}

// Deeper than the blanks a line usually starts with, and back.
TEST(Printer, IndentsDeepLines) {
  backend_test::Printed printed;
  gen::Printer& out = printed.out;
  // Each level is two blanks: 20 levels give 40, and 19 steps back leave 2.
  for (int i = 0; i < 20; ++i) out.inc_indent();
  out.output("deep %u", 40u);
  out.output("text");
  for (int i = 0; i < 19; ++i) out.dec_indent();
  out.output("two");
  out.flush();
  const std::string deep(40, ' ');
  EXPECT_EQ(printed.text, deep + "deep 40\n" + deep + "text\n  two\n");
}

TEST(Time, StampIsUtcToTheMinute) {
  // The second case is 12:34:59, which rounding would turn into 12:35. The year 2000 has a leap
  // day although it divides by 100, and the last case is the final second of the last four-digit
  // year.
  const std::pair<std::time_t, std::string> cases[] = {
      {0, "1970-01-01T00:00Z"},
      {1243859699, "2009-06-01T12:34Z"},  // the seconds are dropped, not rounded
      {951782400, "2000-02-29T00:00Z"},
      {253402300799, "9999-12-31T23:59Z"},
  };
  for (const auto& [t, text] : cases) EXPECT_EQ(gen::time_string(t), text) << t;
}

}  // namespace
