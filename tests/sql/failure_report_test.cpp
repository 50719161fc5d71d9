// What the driver reports for statements that fail: the positions come from
// the lexer at the moment of the failure.
#include <gtest/gtest.h>

#include "driver/tamzo.h"

namespace {

// Each test feeds SQL that should fail to a session and compares the text it hands to its
// diagnostics callback, which collects in one string. A single statement goes through parse_one
// and gives a report that echoes the statement and names the exception. A whole input goes through
// parse with a file name, which puts a line with the place in front and also sets failed. Since
// the callback only appends, the string must be cleared before each run that is compared.
class FailureReport : public testing::Test {
 protected:
  void SetUp() override { session.parse_one_exn("CREATE TABLE test (id INT, str TEXT, name TEXT)", {}); }

  // What the session reports for `sql`, which must fail.
  std::string report(const std::string& sql) {
    diagnostics.clear();
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_FALSE(session.parse_one(sql, {}));
    return diagnostics;
  }

  // Declared before the session, whose callback writes here, so that it is built first and
  // destroyed last.
  std::string diagnostics;
  tamzo::Session session{{.diagnostics = [this](std::string_view t) { diagnostics += t; }}};
};

TEST_F(FailureReport, NamesTheLineAndColumnWithinTheStatement) {
  struct Case {
    const char* sql;
    const char* report;
  };
  const Case cases[] = {
      {"SELECT FROM t", "==> SELECT FROM t\nException Sql_parser.Error in 1:11 at \"FROM t\"\n"},
      {"SELECT a FROM", "==> SELECT a FROM\nException Sql_parser.Error\n"},
      {"SELECT a\nFROM", "==> SELECT a\nFROM\nException Sql_parser.Error in 2:4 at \"\"\n"},
      {"SELECT id FROM test x y", "==> SELECT id FROM test x y\nException Sql_parser.Error in 1:23 at \"y\"\n"},
      {"SELECT id FROM nosuch WHERE id = 1 AND str = 'a long enough tail'",
       "==> SELECT id FROM nosuch WHERE id = 1 AND str = 'a long enough tail'\n"
       "Exception Failure(\"no such table nosuch\") in 1:21 at \"nosuch WHERE id = 1 AND str = 'a long \"\n"},
      {"SELECT a FROM test", "==> SELECT a FROM test\nException RA.Schema.Error(_, \"missing attribute : a\")\n"},
      {"SELECT 'a", "Lexer error : no terminating single quote\n==> SELECT 'a\nException Parsing.Parse_error\n"},
      {"SELECT \"a\nb\" FROM test",
       "Lexer error : EOL before terminating quote\n==> SELECT \"a\nb\" FROM test\n"
       "Exception Parsing.Parse_error in 2:0 at \"\nb\" FROM test\"\n"},
      {"SELECT $ FROM test",
       "Lexer error : ruleMain\n==> SELECT $ FROM test\nException Parsing.Parse_error in 1:8 at \"$ FROM test\"\n"},
      {"SELECT id FROM test /* x", "==> SELECT id FROM test /* x\nException Failure(\"lexing: empty token\")\n"},
      {"SELECT id FROM test /* x\n", "==> SELECT id FROM test /* x\n\nException Failure(\"lexing: empty token\") in 2:0 at \"\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(report(c.sql), c.report);
  }
}

// Statements read from an input lead their reports with the place in the
// input, in the form compilers use, and the failure in plain words; the
// lines after it are the same as without an input.
TEST_F(FailureReport, AStatementOfAnInputLeadsWithFileLineAndColumn) {
  struct Case {
    std::string input;
    const char* line;
  };
  // Columns here start at 1 and point at the token's first character. A lone \r ends a line just
  // as \r\n does. In the loan case the whole statement is read before the table is missed, so
  // column 32 is the closing parenthesis. The first of the 1001 open parentheses is at column 27,
  // so the one past the limit is at 1027. A backslash does not escape a quote: 'it\' is complete,
  // and the quote at column 38 opens the unclosed literal.
  const Case cases[] = {
      // The place of the last token read, counted in the input.
      {"SELECT id FROM test;\n  SELECT FROM test;", "shop.sql:2:10: error: syntax error at \"FROM\""},
      {"-- @find_user\nSELECT id\n FROM test\r\n WHERE id AND OR 1;",
       "shop.sql:4:15: error: in find_user: syntax error at \"OR\""},
      {"SELECT id FROM test WHERE name = 'a very long string literal to be cut' id;",
       "shop.sql:1:73: error: syntax error at \"id\""},
      {"SELECT id FROM test x aVeryLongIdentifierThatIsCutShortInTheReport;",
       "shop.sql:1:23: error: syntax error at \"aVeryLongIdentifierThatIsCutShor\""},
      {"SELECT \\ FROM test;", "shop.sql:1:8: error: unexpected character \"\\\\\""},
      {"SELECT id FROM test\rWHERE str = \"a\nb\";", "shop.sql:2:15: error: EOL before terminating quote"},
      {"-- [tamzo] name=add_loan \r\nINSERT INTO loan (id) VALUES (1);",
       "shop.sql:2:32: error: in add_loan: no such table loan"},
      {"SELECT id FROM test WHERE (" + std::string(1000, '(') + "1" + std::string(1001, ')') + ";",
       "shop.sql:1:1027: error: parentheses nested more than 1000 levels deep"},
      // The statement's first character where the report shows no position.
      {"\n  SELECT a FROM test;", "shop.sql:2:3: error: no such column a"},
      {"SELECT str FROM test t, test u;", "shop.sql:1:1: error: ambiguous column name str"},
      {"SELECT id FROM", "shop.sql:1:1: error: syntax error at the end of the statement"},
      // A quote open at the end of the input: where it opens.
      {"SELECT id FROM test;\nINSERT INTO test (str) VALUES ('it\\'s');",
       "shop.sql:2:38: error: the string literal is never closed"},
      {"SELECT id FROM test;\n /* c\n", "shop.sql:2:1: error: the rest of the input is ignored: "
                                         "the comment \"/*\" is never closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    diagnostics.clear();
    // A new session for each input, so that failed() can only speak of this one; it needs its own
    // test table.
    tamzo::Session fresh{{.diagnostics = [this](std::string_view t) { diagnostics += t; }}};
    fresh.parse_one_exn("CREATE TABLE test (id INT, str TEXT, name TEXT)", {});
    fresh.parse(c.input, "shop.sql");
    EXPECT_EQ(diagnostics.substr(0, diagnostics.find('\n')), c.line);
    EXPECT_TRUE(fresh.failed());
  }
}

TEST_F(FailureReport, TheLinesAfterTheFirstAreTheReportWithoutAnInput) {
  for (const char* sql : {"SELECT $ FROM test", "SELECT id FROM test WHERE str AND OR 1", "SELECT a FROM test"}) {
    SCOPED_TRACE(sql);
    std::string alone = report(sql);
    diagnostics.clear();
    session.parse(std::string("-- @q\n") + sql + ";", "<stdin>");
    // Without a newline, find gives npos, and npos + 1 wraps to 0, so the comparison below would
    // take the whole text.
    ASSERT_NE(diagnostics.find('\n'), std::string::npos);
    EXPECT_EQ(diagnostics.substr(0, 10), "<stdin>:2:");
    EXPECT_EQ(diagnostics.substr(diagnostics.find('\n') + 1), alone);
  }
}

TEST_F(FailureReport, OnlyStatementsOfInputsCount) {
  EXPECT_FALSE(session.failed());
  report("SELECT nope FROM test");
  EXPECT_FALSE(session.failed());
  diagnostics.clear();
  // The last statement of an input needs no semicolon.
  session.parse("SELECT id FROM test; SELECT str FROM test", "ok.sql");
  EXPECT_FALSE(session.failed());
  EXPECT_EQ(diagnostics, "");
  session.parse("SELECT id FROM test;\n1;", "rest.sql");
  EXPECT_TRUE(session.failed());
}

// A lexer error among skipped table options does not leave the lexer
// ignoring the tokens of the next statements.
TEST_F(FailureReport, IgnoreModeEndsWithItsStatement) {
  EXPECT_EQ(report("CREATE TABLE t (a INT) ENGINE=$"),
            "Lexer error : ruleMain\n==> CREATE TABLE t (a INT) ENGINE=$\n"
            "Exception Parsing.Parse_error in 1:31 at \"$\"\n");
  // This must be the same session, as a mode left over in a new one could not show.
  EXPECT_TRUE(session.parse_one("SELECT id FROM test", {}));
}

// Deep nesting fails its statement instead of the program; the limit is
// 1000 levels.
TEST_F(FailureReport, DeepNestingFailsItsStatementOnly) {
  // The parentheses are never closed, but the limit is reached long before the end of the text
  // could matter.
  const std::string parens = "SELECT id FROM test WHERE " + std::string(1000000, '(') + "1";
  // Operators group to the left, as in ((0 + id) + id), so each one adds a level without any
  // parentheses.
  const std::string sum = [] {
    std::string s = "SELECT id FROM test WHERE id = 0";
    for (int i = 0; i < 3000; ++i) s += " + id";
    return s;
  }();
  const std::string product = [] {
    std::string s = "SELECT id FROM test WHERE id = 0";
    for (int i = 0; i < 3000; ++i) s += " * id";
    return s;
  }();
  const std::string signs = "SELECT id FROM test WHERE id = " + [] {
    std::string s;
    // The space keeps two signs from reading as "--", which starts a comment.
    for (int i = 0; i < 100000; ++i) s += "- ";
    return s;
  }() + "1";
  const std::string subqueries = [] {
    std::string s = "SELECT id FROM test WHERE id IN ";
    for (int i = 0; i < 3000; ++i) s += "(SELECT id FROM test WHERE id IN ";
    return s + "(1)";
  }();
  // A reference, so the long strings above are not copied.
  struct Case {
    const std::string& sql;
    const char* failure;
  };
  const Case cases[] = {
      {parens, "Failure(\"parentheses nested more than 1000 levels deep\")"},
      {sum, "Failure(\"expression nested more than 1000 levels deep\")"},
      {product, "Failure(\"expression nested more than 1000 levels deep\")"},
      {signs, "Failure(\"expression nested more than 1000 levels deep\")"},
      {subqueries, "Failure(\"parentheses nested more than 1000 levels deep\")"},
  };
  for (const Case& c : cases) {
    std::string r = report(c.sql);
    // The report repeats the whole statement, so only the exception line is looked for, and a
    // mismatch prints at most 200 characters from there.
    EXPECT_NE(r.find("\nException " + std::string(c.failure)), std::string::npos)
        << r.substr(r.rfind("Exception"), 200);
  }
  EXPECT_TRUE(session.parse_one("SELECT id FROM test", {}));
}

}  // namespace
