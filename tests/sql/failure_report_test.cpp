// What the driver reports for statements that fail: the positions come from
// the lexer at the moment of the failure.
#include <gtest/gtest.h>

#include "driver/tamzo.h"

namespace {

class FailureReport : public testing::Test {
 protected:
  void SetUp() override { session.parse_one_exn("CREATE TABLE test (id INT, str TEXT, name TEXT)", {}); }

  // What the session reports for `sql`, which must fail.
  std::string report(const std::string& sql) {
    diagnostics.clear();
    EXPECT_FALSE(session.parse_one(sql, {}));
    return diagnostics;
  }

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

// A lexer error among skipped table options does not leave the lexer
// ignoring the tokens of the next statements.
TEST_F(FailureReport, IgnoreModeEndsWithItsStatement) {
  EXPECT_EQ(report("CREATE TABLE t (a INT) ENGINE=$"),
            "Lexer error : ruleMain\n==> CREATE TABLE t (a INT) ENGINE=$\n"
            "Exception Parsing.Parse_error in 1:31 at \"$\"\n");
  EXPECT_TRUE(session.parse_one("SELECT id FROM test", {}));
}

// Deep nesting fails its statement instead of the program; the limit is
// 1000 levels.
TEST_F(FailureReport, DeepNestingFailsItsStatementOnly) {
  const std::string parens = "SELECT id FROM test WHERE " + std::string(1000000, '(') + "1";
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
    for (int i = 0; i < 100000; ++i) s += "- ";
    return s;
  }() + "1";
  const std::string subqueries = [] {
    std::string s = "SELECT id FROM test WHERE id IN ";
    for (int i = 0; i < 3000; ++i) s += "(SELECT id FROM test WHERE id IN ";
    return s + "(1)";
  }();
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
    EXPECT_NE(r.find("\nException " + std::string(c.failure)), std::string::npos)
        << r.substr(r.rfind("Exception"), 200);
  }
  EXPECT_TRUE(session.parse_one("SELECT id FROM test", {}));
}

}  // namespace
