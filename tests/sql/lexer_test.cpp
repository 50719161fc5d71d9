// Token rules of the lexer: longest match, keywords, quoting, comments,
// placeholders, and the lexer mode.
#include <gtest/gtest.h>

#include <vector>

#include "sql/sql_lexer.h"

namespace {

using namespace std::string_literals;

// Lexer errors logged by the lexers of these tests.
std::string logged;
const error::Log log_to_string([](std::string_view text) { logged += text; });

// The kinds of every token of `text` up to the end of the text.
std::vector<sql_lexer::Token> kinds(const std::string& text) {
  sql_lexer::Lexer lexer(log_to_string);
  lexer.reset(text);
  std::vector<sql_lexer::Token> out;
  sql_lexer::Value value;
  for (;;) {
    sql_lexer::Token kind = lexer.rule_main(value);
    if (kind == TOK_EOF) return out;
    out.push_back(kind);
  }
}

// What `read` makes of the value of the first token of `text`, while the
// lexer that may keep the value's text is alive.
template <typename Read>
auto read_first_value(const std::string& text, Read read) {
  sql_lexer::Lexer lexer(log_to_string);
  lexer.reset(text);
  sql_lexer::Value value;
  lexer.rule_main(value);
  return read(value);
}

// The payload text of the first token of `text`.
std::string first_text(const std::string& text) {
  return read_first_value(text, [](const sql_lexer::Value& v) { return std::string(v.text); });
}

// The placeholder of the first token of `text`.
sql::ParamId first_param(const std::string& text) {
  return read_first_value(text, [](const sql_lexer::Value& v) { return parser_actions::param_id(v.param); });
}

// What the grammar is given for `text` up to its end: each token's kind,
// with its lexeme.
std::vector<std::pair<sql_lexer::Token, std::string>> grammar_tokens(const std::string& text) {
  sql_lexer::Lexer lexer(log_to_string);
  lexer.reset(text);
  sql_lexer::Value value;
  std::vector<std::pair<sql_lexer::Token, std::string>> out;
  for (sql_lexer::Token t; (t = sql_lexer::parse_rule(lexer, value)) != TOK_EOF;)
    out.emplace_back(t, lexer.position().token);
  return out;
}

TEST(Lexer, LongestMatchDecidesBetweenTokens) {
  struct Case {
    const char* text;
    std::vector<sql_lexer::Token> kinds;
  };
  const Case cases[] = {
      {"a>=b", {TOK_IDENT, TOK_NUM_CMP_OP, TOK_IDENT}},
      {"a<>b a!=b a==b", {TOK_IDENT, TOK_NUM_EQ_OP, TOK_IDENT, TOK_IDENT, TOK_NUM_EQ_OP, TOK_IDENT,
                          TOK_IDENT, TOK_NUM_EQ_OP, TOK_IDENT}},
      {"a||b a|b a<<b", {TOK_IDENT, TOK_CONCAT_OP, TOK_IDENT, TOK_IDENT, TOK_NUM_BINARY_OP,
                         TOK_IDENT, TOK_IDENT, TOK_NUM_BINARY_OP, TOK_IDENT}},
      {"= ! ~ + - * / % & < > <= >> ( ) , .",
       {TOK_EQUAL, TOK_EXCL, TOK_TILDE, TOK_PLUS, TOK_MINUS, TOK_ASTERISK, TOK_NUM_DIV_OP,
        TOK_NUM_DIV_OP, TOK_NUM_BINARY_OP, TOK_NUM_CMP_OP, TOK_NUM_CMP_OP, TOK_NUM_CMP_OP,
        TOK_NUM_BINARY_OP, TOK_LPAREN, TOK_RPAREN, TOK_COMMA, TOK_DOT}},
      // The text may end after a character that starts a longer token.
      {"a<", {TOK_IDENT, TOK_NUM_CMP_OP}},
      {"a-", {TOK_IDENT, TOK_MINUS}},
      {"a/", {TOK_IDENT, TOK_NUM_DIV_OP}},
      {"a|", {TOK_IDENT, TOK_NUM_BINARY_OP}},
      {"a--b\nc", {TOK_IDENT, TOK_IDENT}},
      {"a#b\nc //d", {TOK_IDENT, TOK_IDENT}},
      {"/* x\n */ SELECT 1", {TOK_SELECT, TOK_INTEGER}},
      {"1.5 1. 2", {TOK_FLOAT, TOK_INTEGER, TOK_DOT, TOK_INTEGER}},
      {"-5", {TOK_MINUS, TOK_INTEGER}},
      {"x'ab' X'' xy'a'", {TOK_BLOB, TOK_BLOB, TOK_IDENT, TOK_TEXT}},
      {"count(*)", {TOK_FUNCTION, TOK_LPAREN, TOK_ASTERISK, TOK_RPAREN}},
      {"SELECT Select select \"SELECT\"", {TOK_SELECT, TOK_SELECT, TOK_SELECT, TOK_IDENT}},
      {"INT1 NUMERIC int8 dec zerofill", {TOK_T_INTEGER, TOK_T_INTEGER, TOK_T_INTEGER, TOK_T_INTEGER, TOK_IDENT}},
      {"isnull NOTNULL left inner glob ignore now auto_increment year",
       {TOK_TEST_NULL, TOK_TEST_NULL, TOK_JOIN_TYPE1, TOK_JOIN_TYPE2, TOK_LIKE_OP,
        TOK_CONFLICT_ALGO, TOK_DATETIME_FUNC, TOK_AUTOINCREMENT, TOK_T_DATETIME}},
      // Integer literals of any length: timestamps in milliseconds, 64-bit keys.
      {"1073741824 123456789012345678901234567890", {TOK_INTEGER, TOK_INTEGER}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(kinds(c.text), c.kinds);
  }
}

TEST(Lexer, PayloadsKeepOrFoldCase) {
  EXPECT_EQ(first_text("MyTable"), "mytable");
  EXPECT_EQ(first_text("[MyTable]"), "MyTable");
  EXPECT_EQ(first_text("\"My\"\"Table\""), "My\"Table");
  EXPECT_EQ(first_text("`My``Table`"), "My`Table");
  EXPECT_EQ(first_text("'It''s \\ ok'"), "It's \\ ok");
  EXPECT_EQ(first_text("x'0A'"), "0A");
  EXPECT_EQ(first_text("[a]]b]"), "a");
  EXPECT_EQ(first_text("_Rowid_"), "_rowid_");
  // Short and long names, near the end of the text and before more of it.
  for (const char* rest : {"", " FROM t"}) {
    SCOPED_TRACE(rest);
    EXPECT_EQ(first_text("user_id"s + rest), "user_id");
    EXPECT_EQ(first_text("Ab9"s + rest), "ab9");
    EXPECT_EQ(first_text("parent_Name_2"s + rest), "parent_name_2");
  }
  // Keywords that may be names carry their lexeme, folded.
  EXPECT_EQ(first_text("Count"), "count");
  EXPECT_EQ(first_text("YEAR"), "year");
}

TEST(Lexer, PlaceholdersCoverTheirPrefix) {
  EXPECT_EQ(first_param("@Id"), (sql::ParamId{"Id", {0, 3}}));
  EXPECT_EQ(first_param(":id"), (sql::ParamId{"id", {0, 3}}));
  EXPECT_EQ(first_param("  ?"), (sql::ParamId{std::nullopt, {2, 3}}));
}

// Every placeholder of a long list stays as lexed until the next reset,
// however many the statement has, and the next text starts with none.
TEST(Lexer, ManyPlaceholdersStayUntilTheNextReset) {
  sql_lexer::Lexer lexer(log_to_string);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const int count = round == 0 ? 40 : 3;
    std::string text;
    std::vector<sql::ParamId> expected;
    for (int i = 0; i < count; ++i) {
      std::size_t at = text.size();
      if (i % 2 == 0) {
        text += "?,";
        expected.push_back({std::nullopt, {at, at + 1}});
      } else {
        std::string name = "p" + std::to_string(i);
        text += "@" + name + ",";
        expected.push_back({name, {at, at + 1 + name.size()}});
      }
    }
    lexer.reset(text);
    std::vector<sql_lexer::Value> values;
    for (sql_lexer::Value value;;) {
      sql_lexer::Token kind = lexer.rule_main(value);
      if (kind == TOK_EOF) break;
      if (kind == TOK_PARAM) values.push_back(value);
    }
    std::vector<sql::ParamId> seen;
    for (const sql_lexer::Value& v : values) seen.push_back(parser_actions::param_id(v.param));
    EXPECT_EQ(seen, expected);
  }
}

TEST(Lexer, MalformedInputIsLoggedAndFails) {
  struct Case {
    std::string text;
    const char* logged;
  };
  const Case cases[] = {
      // A NUL of the text's own is no end of it.
      {"a \0 b"s, "Lexer error : ruleMain\n"},
      {"@1", "Lexer error : ruleMain\n"},       {": x", "Lexer error : ruleMain\n"},
      {"a $ b", "Lexer error : ruleMain\n"},    {"$a", "Lexer error : ruleMain\n"},
      {"\xc3\xa9", "Lexer error : ruleMain\n"}, {"[a]]", "Lexer error : ruleMain\n"},
      {"'abc", "Lexer error : no terminating single quote\n"},
      {"\"abc", "Lexer error : no terminating quote\n"},
      {"\"a\n\"", "Lexer error : EOL before terminating quote\n"},
      {"`abc", "Lexer error : no terminating back quote\n"},
      {"`a\n`", "Lexer error : EOL before terminating back quote\n"},
      {"[abc", "Lexer error : no terminating bracket\n"},
      {"[a\n]", "Lexer error : EOL before terminating bracket\n"},
      {"x'ab", "Lexer error : no terminating single quote\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    logged.clear();
    EXPECT_THROW(kinds(c.text), sql_lexer::ParseError);
    EXPECT_EQ(logged, c.logged);
  }
}

TEST(Lexer, UnclosedBracketedCommentFails) {
  try {
    kinds("SELECT /* x\n");
    FAIL();
  } catch (const error::Failure& f) {
    EXPECT_EQ(f.message(), "lexing: empty token");
  }
}

// The failure position: line, column past the last lexeme, that lexeme and
// the rest of the text.
TEST(Lexer, PositionFollowsTheLastLexeme) {
  sql_lexer::Lexer lexer(log_to_string);
  sql_lexer::Value value;
  const std::string text = "SELECT\n  'a''b' x";
  lexer.reset(text);
  lexer.rule_main(value);
  lexer.rule_main(value);
  parser_utils::Position p = lexer.position();
  EXPECT_EQ(p.line, 2);
  EXPECT_EQ(p.column, 8);
  EXPECT_EQ(p.token, "'");
  EXPECT_EQ(p.tail, " x");
  lexer.rule_main(value);
  lexer.rule_main(value);
  p = lexer.position();
  EXPECT_EQ(p.column, 10);
  EXPECT_EQ(p.token, "");
  EXPECT_EQ(p.tail, "");
}

// "returning" is a keyword only in a statement that changes data, which its
// first word says, whatever comes before that word.
TEST(Lexer, ContextWordsSeeTheStatementsFirstWord) {
  struct Case {
    const char* text;
    sql_lexer::Token last;  // the kind of "returning id"'s first token
  };
  const Case cases[] = {
      {"INSERT INTO t VALUES (1) returning id", TOK_RETURNING},
      {"-- c\n/* d */ update t SET a = 1 returning id", TOK_RETURNING},
      {"SELECT a returning id", TOK_IDENT},
      {"(DELETE) returning id", TOK_IDENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto tokens = grammar_tokens(c.text);
    ASSERT_GE(tokens.size(), 2u);
    EXPECT_EQ(tokens[tokens.size() - 2].first, c.last);
  }
}

// "with" after "(" starts a WITH clause unless the "(" opens a table's
// columns: after the table's name, ADD or COLUMN, read at the "(" itself
// however deep the parentheses nest.
TEST(Lexer, WithAfterAParenthesisLooksAtTheTokenBeforeIt) {
  struct Case {
    const char* text;
    sql_lexer::Token with;  // the kind of the "with" token
  };
  const Case cases[] = {
      {"CREATE TABLE t (with x INT)", TOK_IDENT},
      {"ALTER TABLE t ADD (with x INT)", TOK_IDENT},
      {"ALTER TABLE t ADD COLUMN (with x INT)", TOK_IDENT},
      {"SELECT * FROM (with q AS (SELECT 1) SELECT * FROM q)", TOK_WITH},
      {"SELECT * FROM ((with q AS (SELECT 1) SELECT * FROM q))", TOK_WITH},
      {"SELECT f(a) IN (with q AS (SELECT 1) SELECT * FROM q)", TOK_WITH},
      {"CREATE TABLE t (a INT CHECK (a IN (1)), b INT, (with x INT))", TOK_WITH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<sql_lexer::Token> with;
    for (const auto& [kind, lexeme] : grammar_tokens(c.text))
      if (lexeme == "with") with.push_back(kind);
    EXPECT_EQ(with, std::vector<sql_lexer::Token>{c.with});
  }
}

TEST(Lexer, IgnoreModeHidesEveryTokenButTheEnd) {
  sql_lexer::Lexer lexer(log_to_string);
  sql_lexer::Value value;
  const std::string first = "a (", second = "a";
  lexer.reset(first);
  lexer.ignore_tokens(true);
  EXPECT_EQ(sql_lexer::parse_rule(lexer, value), TOK_IGNORED);
  EXPECT_EQ(sql_lexer::parse_rule(lexer, value), TOK_IGNORED);
  EXPECT_EQ(sql_lexer::parse_rule(lexer, value), TOK_EOF);
  lexer.reset(second);
  EXPECT_EQ(sql_lexer::parse_rule(lexer, value), TOK_IDENT) << "a new text starts in normal mode";
}

}  // namespace
