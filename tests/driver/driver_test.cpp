#include "driver/tamzo.h"

#include <gtest/gtest.h>

#include <utility>

#include "base/error.h"
#include "stmt/props.h"

namespace {

TEST(Props, SetReplacesAndMovesTheKeyToTheFront) {
  props::Props p = props::set({}, "a", "1");
  p = props::set(p, "b", "2");
  p = props::set(p, "a", "3");
  EXPECT_EQ(p, (props::Props{{"a", "3"}, {"b", "2"}}));
  ASSERT_NE(props::get(p, "a"), nullptr);
  EXPECT_EQ(*props::get(p, "a"), "3");
  EXPECT_EQ(props::get(p, "A"), nullptr);
}

// A statement's annotations, read in order, make the table that setting
// them one after the other makes.
TEST(Props, OrderIsSetOfEachPairInTurn) {
  const props::Props read = {{"a", "1"}, {"b", "2"}, {"a", "3"}, {"c", "4"}, {"b", "5"}, {"B", "6"}};
  props::Props expected;
  for (const auto& [k, v] : read) expected = props::set(expected, k, v);
  props::Props made = read;
  props::order(made);
  EXPECT_EQ(made, expected);
  EXPECT_EQ(made, (props::Props{{"B", "6"}, {"b", "5"}, {"c", "4"}, {"a", "3"}}));
  props::Props none;
  props::order(none);
  EXPECT_EQ(none, props::Props{});
  // Many annotations, past the few searched without an index.
  props::Props many, set_one_by_one;
  for (int i = 0; i < 60; ++i) {
    many.emplace_back("k" + std::to_string(i % 9), "v" + std::to_string(i));
    set_one_by_one = props::set(set_one_by_one, many.back().first, many.back().second);
  }
  props::order(many);
  EXPECT_EQ(many, set_one_by_one);
}

// One table refilled by statement after statement, longer and shorter than
// the one before, holds what set() makes of each.
TEST(Props, RefillIsSetIntoATableKept) {
  const props::Props cases[] = {
      {{"name", "q"}, {"x", "1"}, {"y", "2"}},
      {},
      {{"sql", "annotated"}, {"name", "r"}},
      {{"name", "a name longer than the inline room of a string"}},
      {{"sql", "twice"}, {"k", "v"}, {"sql", "again"}},
  };
  props::Props kept;
  for (const props::Props& pairs : cases) {
    std::string text = "SELECT " + std::to_string(kept.size());
    const std::string sql = text;
    props::refill(kept, pairs, "sql", text);
    EXPECT_EQ(kept, props::set(pairs, "sql", sql));
  }
}

TEST(Driver, NoparseStatementsBecomeOtherRecordsWithTheirText) {
  props::Props p = props::set({}, "noparse", "");
  tamzo::Session session;
  std::optional<stmt::Statement> s = session.parse_one("WHATEVER ;( 'x", p);
  ASSERT_TRUE(s);
  EXPECT_TRUE(std::holds_alternative<stmt::Other>(s->kind));
  EXPECT_TRUE(s->schema.empty());
  EXPECT_TRUE(s->params.empty());
  EXPECT_EQ(*props::get(s->props, "sql"), "WHATEVER ;( 'x");
  EXPECT_EQ(*props::get(s->props, "noparse"), "");
}

// What sqlc, aiosql and PugSQL annotations say of the rows sets a query's
// single-row flag; inference decides where they say nothing.
TEST(Driver, OtherToolsRowMarksSetTheSelectFlag) {
  tamzo::Session session;
  std::vector<stmt::Statement> records = session.parse(
      "CREATE TABLE t (a INT);\n"
      "-- name: GetA :one\nSELECT a FROM t;\n"
      "-- name: MaxA :many\nSELECT max(a) FROM t;\n"
      "-- name: get-a$\nSELECT a FROM t;\n"
      "-- :name del-a :one\nDELETE FROM t;\n"
      "-- name: MaxAgain :exec\nSELECT max(a) FROM t;\n"
      "/* name: AllA */\nSELECT a FROM t;\n",
      "q.sql");
  const std::pair<std::string, std::string> expected[] = {  // name ("" for none), kind
      {"", "Create \"t\""},        {"GetA", "Select true"},     {"MaxA", "Select false"}, {"get-a", "Select true"},
      {"del-a", "Delete \"t\""},   {"MaxAgain", "Select true"}, {"AllA", "Select false"},
  };
  ASSERT_EQ(records.size(), std::size(expected));
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string* name = props::get(records[i].props, "name");
    EXPECT_EQ(name ? *name : "", expected[i].first) << i;
    EXPECT_EQ(stmt::kind_to_string(records[i].kind), expected[i].second) << i;
  }
  EXPECT_FALSE(session.failed());
}

TEST(Driver, DescriptionsEscapeTheirTextArguments) {
  EXPECT_EQ(error::Failure("abc").description(), "Failure(\"abc\")");
  EXPECT_EQ(error::Failure("a\"b\\c\n\t\r\b\x01\xff").description(),
            "Failure(\"a\\\"b\\\\c\\n\\t\\r\\b\\001\\255\")");
  EXPECT_EQ(error::NotFound().description(), "Not_found");
}

TEST(Driver, MissingFileIsReportedAndNotRun) {
  std::string diagnostics;
  tamzo::Session session({.diagnostics = [&](std::string_view t) { diagnostics += t; }});
  bool ran = false;
  EXPECT_FALSE(session.with_channel("/nonexistent/x.sql", [&](std::FILE*) { ran = true; }));
  EXPECT_FALSE(session.with_channel("/", [&](std::FILE*) { ran = true; }));
  EXPECT_EQ(diagnostics, "cannot open file : /nonexistent/x.sql\ncannot open file : /\n");
  EXPECT_FALSE(ran);
  EXPECT_TRUE(session.failed());
}

}  // namespace

namespace {

TEST(Renderings, KindsAndParameters) {
  const std::pair<stmt::Kind, const char*> kinds[] = {
      {stmt::Select{true}, "Select true"},
      {stmt::Create{"t"}, "Create \"t\""},
      {stmt::Update{std::nullopt}, "Update None"},
      {stmt::Update{"t"}, "Update Some \"t\""},
      {stmt::Insert{std::nullopt, "t"}, "Insert (None, \"t\")"},
      {stmt::Insert{ra::Schema{{"a", sql::Type::Int}}, "t"},
       "Insert (Some [{name =\"a\"; domain =Int}], \"t\")"},
      {stmt::Other{}, "Other"},
  };
  for (const auto& [kind, text] : kinds) EXPECT_EQ(stmt::kind_to_string(kind), text);

  EXPECT_EQ(stmt::params_to_string({}), "[]");
  EXPECT_EQ(stmt::params_to_string({{{std::nullopt, {30, 31}}, sql::Type::Int},
                                    {{"id", {40, 43}}, sql::Type::Text}}),
            "[((None, (30, 31)), Int); ((Some \"id\", (40, 43)), Text)]");
}

TEST(Renderings, LongListsBreakAtTheMarginAfterASeparator) {
  sql::Params many(6, {{"x", {10, 12}}, sql::Type::Int});  // two fit on a line
  std::string text = stmt::params_to_string(many);
  std::size_t start = 0;
  int lines = 0;
  for (std::size_t nl; start <= text.size(); start = nl + 1, ++lines) {
    nl = text.find('\n', start);
    if (nl == std::string::npos) nl = text.size();
    EXPECT_LE(nl - start, 78u) << text;
    if (start > 0) {
      EXPECT_EQ(text.substr(start, 2), " (") << text;
    }
    EXPECT_EQ(text[nl - 1], nl == text.size() ? ']' : ';') << text;
  }
  EXPECT_EQ(lines, 3) << text;
}

}  // namespace

namespace {

// Diagnostics written while a statement is read come after the code of the
// statements before it and before the code of the statements after it.
TEST(Driver, DiagnosticsKeepTheirPlaceAmongTheCode) {
  std::string both;
  tamzo::Session session({.output = [&](std::string_view t) { both += t; },
                          .diagnostics = [&](std::string_view t) { both += "[" + std::string(t) + "]"; }});
  std::unique_ptr<stmt::Statements> input = session.statements(
      std::string_view("CREATE TABLE t (a INT);\nSELECT nosuch FROM t;\nSELECT a FROM t;\n"), "in.sql");
  session.generate(tamzo::Language::Java, "M", *input);
  std::size_t first = both.find("create_t"), report = both.find("[==> SELECT nosuch"),
              last = both.find("select_1");
  ASSERT_NE(report, std::string::npos);
  EXPECT_LT(first, report);
  EXPECT_LT(report, last);
  EXPECT_NE(last, std::string::npos);
}

// A name of a megabyte, quoted and bare, is a name like any other, in every
// back end.
TEST(Driver, MegabyteNamesParseAndGenerate) {
  const std::string name(1 << 20, 'n');
  const std::string sql = "CREATE TABLE t (\"" + name + "\" INT, b INT);\nSELECT " + name +
                          " FROM t WHERE b = ?;\n";
  for (tamzo::Language language : {tamzo::Language::Cxx, tamzo::Language::Caml, tamzo::Language::Xml,
                                   tamzo::Language::Java, tamzo::Language::Csharp}) {
    std::string code, diagnostics;
    tamzo::Session session({.output = [&](std::string_view t) { code += t; },
                            .diagnostics = [&](std::string_view t) { diagnostics += t; }});
    session.generate(language, "M", session.parse(sql));
    EXPECT_EQ(diagnostics, "");
    EXPECT_FALSE(session.failed());
    EXPECT_GT(code.size(), 2 * name.size());
  }
}

// A sequence read into one record, kept from a statement to the next, gives
// the records that next() gives: failures skipped, annotations, noparse
// texts and completed INSERTs included.
TEST(Driver, ReadRefillsOneRecordWithWhatNextGives) {
  const std::string_view text =
      "CREATE TABLE t (a INT, b TEXT);\n-- @all\n-- [k] v\nSELECT a, b FROM t WHERE a = ?;\n"
      "SELECT nosuch FROM t;\n-- [tamzo] noparse=1\nwhatever it says;\nINSERT INTO t VALUES;\n"
      "-- @one\nDELETE FROM t;\n";
  std::vector<stmt::Statement> by_next, by_read;
  std::string diagnostics;
  {
    tamzo::Session session({.output = [](std::string_view) {},
                            .diagnostics = [&](std::string_view t) { diagnostics += t; }});
    std::unique_ptr<stmt::Statements> input = session.statements(text, "in.sql");
    while (std::optional<stmt::Statement> s = input->next()) by_next.push_back(std::move(*s));
  }
  const std::string next_diagnostics = std::exchange(diagnostics, "");
  {
    tamzo::Session session({.output = [](std::string_view) {},
                            .diagnostics = [&](std::string_view t) { diagnostics += t; }});
    std::unique_ptr<stmt::Statements> input = session.statements(text, "in.sql");
    stmt::Statement record;
    while (input->read(record)) by_read.push_back(record);
    EXPECT_TRUE(session.failed());
  }
  EXPECT_EQ(by_read, by_next);
  EXPECT_EQ(by_next.size(), 5u);
  EXPECT_EQ(diagnostics, next_diagnostics);
  EXPECT_NE(diagnostics.find("nosuch"), std::string::npos);
}

// The parser makes a statement's lists in the memory of those the record it
// is read into gave back: each record read so is the one its statement makes
// parsed alone after the tables, whether its lists are longer or shorter than
// the last statement's, empty, made in a subquery first, or the last
// statement failed once it had taken them.
TEST(Driver, ReadRecordsAreThoseOfStatementsParsedAlone) {
  const std::string tables =
      "CREATE TABLE t (a INT, b TEXT, c REAL, d INT, e TEXT, f INT, g TEXT, h INT, i INT, j TEXT);\n"
      "CREATE TABLE u (x INT);\n";
  const std::string statements[] = {
      "SELECT a, b, c, d, e, f, g, h, i, j, a + ? FROM t WHERE a = ? AND b = ? AND c = ? AND d = ? "
      "AND e = ? AND f = ? AND g = ? AND h = ? AND i = @i",
      "SELECT a FROM t WHERE a = @x",
      "CREATE TABLE w (x INT)",
      "INSERT INTO t (a, b) VALUES (?, ?)",
      "SELECT b FROM t WHERE a IN (SELECT x FROM u WHERE x > ?) AND b = ?",
      "SELECT a, b FROM t WHERE a = ? AND nosuch = ?",
      "UPDATE t SET a = ? WHERE b = ? RETURNING a, b",
      "INSERT INTO t VALUES",
      "DELETE FROM t WHERE a = ?",
      "SELECT * FROM t",
  };
  auto quiet = [] {
    return tamzo::Options{.output = [](std::string_view) {}, .diagnostics = [](std::string_view) {}};
  };
  std::vector<stmt::Statement> alone;
  std::string all = tables;
  for (const std::string& s : statements) {
    tamzo::Session session(quiet());
    std::vector<stmt::Statement> records = session.parse(tables + s + ";");
    if (records.size() == 3) alone.push_back(std::move(records.back()));
    all += s + ";\n";
  }
  EXPECT_EQ(alone.size(), std::size(statements) - 1);
  tamzo::Session session(quiet());
  std::unique_ptr<stmt::Statements> input = session.statements(all, "in.sql");
  stmt::Statement record;
  std::vector<stmt::Statement> by_read;
  while (input->read(record)) {
    by_read.push_back(record);
    by_read.back().start = {};
  }
  for (stmt::Statement& s : alone) s.start = {};
  ASSERT_EQ(by_read.size(), 2 + alone.size());
  EXPECT_EQ(std::vector(by_read.begin() + 2, by_read.end()), alone);
}

// A statement name used twice is renamed with a warning naming both lines,
// from an input read in sequence as from the records of one; nothing fails.
TEST(Driver, RepeatedStatementNameWarns) {
  const std::string_view text = "-- @q\nSELECT 1;\n-- @q\n  SELECT 2;\n";
  const std::string warning =
      "in.sql:4:3: warning: in q: statement name q is taken by the statement at line 2; this one "
      "is named q_2\n";
  std::string code, diagnostics;
  tamzo::Session session({.output = [&](std::string_view t) { code += t; },
                          .diagnostics = [&](std::string_view t) { diagnostics += t; }});
  std::unique_ptr<stmt::Statements> input = session.statements(text, "in.sql");
  session.generate(tamzo::Language::Cxx, "M", *input);
  EXPECT_EQ(diagnostics, warning);
  EXPECT_NE(code.find("struct q_2"), std::string::npos);
  diagnostics.clear();
  session.generate(tamzo::Language::Caml, "M", session.parse(text, "in.sql"), "in.sql");
  EXPECT_EQ(diagnostics, warning);
  EXPECT_FALSE(session.failed());
}

}  // namespace
