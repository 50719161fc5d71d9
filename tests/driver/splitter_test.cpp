#include "sql/splitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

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
  std::string input;
  Texts texts;
  const char* diagnostics;
};

// Each input splits into its texts, with its diagnostics.
template <std::size_t N>
void check_texts(const TextCase (&cases)[N]) {
  for (const auto& c : cases) {
    Split s = split(c.input);
    EXPECT_EQ(texts(s), c.texts) << c.input;
    EXPECT_EQ(s.diagnostics, c.diagnostics) << c.input;
  }
}

TEST(Splitter, EndsStatementsAtSemicolonsOutsideQuotesAndComments) {
  const TextCase cases[] = {
      {"", {}, ""},
      {"  \n\t\r\n", {}, ""},
      {"SELECT a FROM t;", {"SELECT a FROM t"}, ""},
      {"SELECT a\nFROM t ;\nDELETE FROM t;", {"SELECT a\nFROM t ", "DELETE FROM t"}, ""},
      // A ";" in each quoting and comment style of the lexer.
      {"SELECT 'a;b', 'it''s;' FROM t;SELECT 2;", {"SELECT 'a;b', 'it''s;' FROM t", "SELECT 2"}, ""},
      {"SELECT \"a;b\", `c;d`, [e;f], x'3b' FROM t;", {"SELECT \"a;b\", `c;d`, [e;f], x'3b' FROM t"}, ""},
      {"SELECT \"a\"\";\", `b``;` FROM t;", {"SELECT \"a\"\";\", `b``;` FROM t"}, ""},
      {"SELECT [a]];SELECT 2;", {"SELECT [a]]", "SELECT 2"}, ""},  // no doubling in brackets
      {"SELECT 'a\n;b' FROM t;", {"SELECT 'a\n;b' FROM t"}, ""},
      {"SELECT a -- x;\nFROM t;", {"SELECT a -- x;\nFROM t"}, ""},
      {"SELECT a # x;\nFROM t // y;\nWHERE b /* z;\n; */ = 1;", {"SELECT a # x;\nFROM t // y;\nWHERE b /* z;\n; */ = 1"}, ""},
      // Quotes inside comments and comment marks inside quotes do nothing.
      {"SELECT a -- it's\nFROM t;SELECT '--', '/*' FROM t;", {"SELECT a -- it's\nFROM t", "SELECT '--', '/*' FROM t"}, ""},
      {"SELECT a - b / c FROM t;", {"SELECT a - b / c FROM t"}, ""},
      // A NUL byte is text like any other.
      {"SELECT a\0b FROM t;SELECT 2\0;"s, {"SELECT a\0b FROM t"s, "SELECT 2\0"s}, ""},
      // Comments between statements, in every style.
      {"-- c\n// c\n# c\n/* c;\n c */ SELECT 1 FROM t;", {"SELECT 1 FROM t"}, ""},
      {"SELECT 1 FROM t; -- trailing comment", {"SELECT 1 FROM t"}, ""},
      // The last statement needs no ";"; it ends at its last character but blanks.
      {"SELECT a FROM t;\n\nSELECT b FROM t", {"SELECT a FROM t", "SELECT b FROM t"}, ""},
      {"SELECT b FROM t \r\n\t\n", {"SELECT b FROM t"}, ""},
      {"SELECT b FROM t -- the end", {"SELECT b FROM t -- the end"}, ""},
      // Empty statements are skipped, also after a comment.
      {";;SELECT a FROM t;;\n;", {"SELECT a FROM t"}, ""},
      {"/*!40101 SET NAMES utf8 */;\nSELECT a FROM t;", {"SELECT a FROM t"}, ""},
      // A lone carriage return ends a line comment, as a line feed does.
      {"-- c\rSELECT a -- d;\rFROM t;\rSELECT b FROM t;", {"SELECT a -- d;\rFROM t", "SELECT b FROM t"}, ""},
      // A byte-order mark at the very start is not content.
      {"\xEF\xBB\xBFSELECT a FROM t;", {"SELECT a FROM t"}, ""},
  };
  check_texts(cases);
  for (const auto& c : cases)
    for (const auto& piece : split(c.input).pieces) EXPECT_FALSE(piece.fault) << c.input;
}

// The ";" inside the BEGIN ... END body of a trigger do not end it; CASE ...
// END nests inside the body.
TEST(Splitter, KeepsATriggerBodyTogether) {
  const std::string body =
      "CREATE TRIGGER tr AFTER INSERT ON t BEGIN\n"
      "  INSERT INTO log VALUES (new.a, 'x;y');\n"
      "  UPDATE t SET b = CASE WHEN a > 0 THEN CASE a WHEN 1 THEN 2 END ELSE 3 END;\n"
      "  DELETE FROM u; -- ; end\n"
      "END";
  const TextCase cases[] = {
      {body + ";SELECT 1 FROM t;", {body, "SELECT 1 FROM t"}, ""},
      {body + "\n", {body}, ""},
      {"create temp trigger tr after delete on t begin delete from u; end;select 1 from t;",
       {"create temp trigger tr after delete on t begin delete from u; end", "select 1 from t"}, ""},
      {"CREATE TEMPORARY\n TRIGGER tr AFTER DELETE ON t BEGIN DELETE FROM u; End ;",
       {"CREATE TEMPORARY\n TRIGGER tr AFTER DELETE ON t BEGIN DELETE FROM u; End "}, ""},
      // A CASE in the WHEN clause before the body.
      {"CREATE TRIGGER tr AFTER UPDATE ON t WHEN CASE WHEN new.a THEN 1 END BEGIN SELECT 1; END;",
       {"CREATE TRIGGER tr AFTER UPDATE ON t WHEN CASE WHEN new.a THEN 1 END BEGIN SELECT 1; END"}, ""},
      // Words that merely contain the keywords, and quoted ones, do not count.
      {"CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT legend, ending, \"end\", [case], _end; END;",
       {"CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT legend, ending, \"end\", [case], _end; END"}, ""},
      // MySQL's single-statement body has no BEGIN.
      {"CREATE TRIGGER tr BEFORE INSERT ON t FOR EACH ROW SET NEW.a = 1;SELECT 1 FROM t;",
       {"CREATE TRIGGER tr BEFORE INSERT ON t FOR EACH ROW SET NEW.a = 1", "SELECT 1 FROM t"}, ""},
      // Only a trigger has a body.
      {"CREATE TABLE t (begin INT);SELECT 1 FROM t;", {"CREATE TABLE t (begin INT)", "SELECT 1 FROM t"}, ""},
      {"CREATE VIEW trigger AS SELECT 1 FROM t BEGIN;x END;",
       {"CREATE VIEW trigger AS SELECT 1 FROM t BEGIN", "x END"}, ""},
  };
  check_texts(cases);
}

struct FaultCase {
  const char* input;
  Texts texts;
  std::size_t faulty;  // the piece that carries the fault
  splitter::Fault fault;
};

// A construct still open at the end of the input fails the statement it opened
// in, which then ends at its first ";" as if nothing were quoted: splitting
// goes on after it.
TEST(Splitter, AStatementLeftOpenCostsOnlyItself) {
  const char* string = "the string literal is never closed";
  const char* name = "the quoted name is never closed";
  const FaultCase cases[] = {
      // MySQL's backslash escape is no escape here.
      {"SELECT 1 FROM t;\nINSERT INTO t VALUES ('it\\'s');\nSELECT 2 FROM t;",
       {"SELECT 1 FROM t", "INSERT INTO t VALUES ('it\\'s')", "SELECT 2 FROM t"}, 1, {{2, 29}, string}},
      {"SELECT 1 FROM t WHERE a = 'x;\n-- @next\nSELECT 2 FROM t;",
       {"SELECT 1 FROM t WHERE a = 'x", "SELECT 2 FROM t"}, 0, {{1, 27}, string}},
      {"SELECT \"a;\nSELECT 2 FROM t;", {"SELECT \"a", "SELECT 2 FROM t"}, 0, {{1, 8}, name}},
      {"SELECT `a;bc", {"SELECT `a", "bc"}, 0, {{1, 8}, name}},
      {"SELECT [a; SELECT 2 FROM t", {"SELECT [a", "SELECT 2 FROM t"}, 0, {{1, 8}, name}},
      {"SELECT 'a", {"SELECT 'a"}, 0, {{1, 8}, string}},
      {"SELECT 'it''s;\nSELECT 2 FROM t;", {"SELECT 'it''s", "SELECT 2 FROM t"}, 0, {{1, 8}, string}},
      {"SELECT a /* x;\r\n\r\nSELECT 2 FROM t;", {"SELECT a /* x", "SELECT 2 FROM t"}, 0,
       {{1, 10}, "the comment \"/*\" is never closed"}},
      {"SELECT 1 FROM t;\n  CREATE TRIGGER tr AFTER INSERT ON t\r  BEGIN DELETE FROM u;\nSELECT 2 FROM t;",
       {"SELECT 1 FROM t", "CREATE TRIGGER tr AFTER INSERT ON t\r  BEGIN DELETE FROM u", "SELECT 2 FROM t"}, 1,
       {{3, 3}, "the trigger body's BEGIN has no matching END"}},
  };
  for (const auto& c : cases) {
    Split s = split(c.input);
    EXPECT_EQ(texts(s), c.texts) << c.input;
    EXPECT_EQ(s.diagnostics, "") << c.input;
    for (std::size_t i = 0; i < s.pieces.size(); ++i) {
      if (i == c.faulty)
        EXPECT_EQ(s.pieces[i].fault, c.fault) << c.input;
      else
        EXPECT_FALSE(s.pieces[i].fault) << c.input << " piece " << i;
    }
  }
}

// Lines end at a line feed, a carriage return or both; columns count bytes.
TEST(Splitter, SaysWhereEachStatementStarts) {
  Split s = split("\xEF\xBB\xBFSELECT 1 FROM t; SELECT 2 FROM t;\n\tSELECT 3\r\nFROM t;\r\rSELECT 4 FROM t;\r\n"
                  "/* a\r\nb */ SELECT 5;\n-- c\r\n-- d\rSELECT 6; -- e\n SELECT 7");
  std::vector<splitter::Place> starts;
  for (const auto& p : s.pieces) starts.push_back(p.start);
  EXPECT_EQ(starts,
            (std::vector<splitter::Place>{{1, 1}, {1, 18}, {2, 2}, {5, 1}, {7, 6}, {10, 1}, {11, 2}}));
  EXPECT_EQ(splitter::advance({2, 2}, "SELECT 3\r\nFROM"), (splitter::Place{3, 5}));
  EXPECT_EQ(splitter::advance({1, 1}, "a\r\rb\n\nc"), (splitter::Place{5, 2}));
}

TEST(Splitter, SaysWhereTheIgnoredRestOfTheInputStarts) {
  const TextCase cases[] = {
      {"SELECT a FROM t;\n1 + 2;", {"SELECT a FROM t"},
       "in.sql:2:1: error: the rest of the input is ignored: a statement must start with a letter, not \"1\"\n"},
      {"(SELECT a FROM t);", {},
       "in.sql:1:1: error: the rest of the input is ignored: a statement must start with a letter, not \"(\"\n"},
      {"a;SELECT a FROM t;", {},
       "in.sql:1:1: error: the rest of the input is ignored: a statement needs at least two characters "
       "before its \";\"\n"},
      {"SELECT a FROM t;\r\ra \n", {"SELECT a FROM t"},
       "in.sql:3:1: error: the rest of the input is ignored: a statement needs at least two characters\n"},
      {"SELECT a FROM t;\n/* open\n\nSELECT b FROM t;", {"SELECT a FROM t"},
       "in.sql:2:1: error: the rest of the input is ignored: the comment \"/*\" is never closed\n"},
      {"- SELECT a FROM t;", {},
       "in.sql:1:1: error: the rest of the input is ignored: a statement must start with a letter, not \"-\"\n"},
      // A byte-order mark anywhere but at the start cannot start a statement.
      {"SELECT a FROM t;\xEF\xBB\xBF", {"SELECT a FROM t"},
       "in.sql:1:1: error: the rest of the input is ignored: a statement must start with a letter, not "
       "\"\\239\"\n"},
  };
  check_texts(cases);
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
      // Not annotations: no blank after the marker, no name after "@", the
      // own forms in a bracketed comment.
      {"-- [tamzo]name=x\n-- @ x\n-- @1\n/* @x */\nSELECT a FROM t;", {}},
      // A value keeps the carriage return of a CR LF line end; a lone one ends the line.
      {"-- [tamzo] k=v\r\nSELECT a FROM t;", {{"k", "v\r"}}},
      {"-- [tamzo] k=v\r-- @b\rSELECT a FROM t;", {{"name", "b"}, {"k", "v"}}},
  };
  for (const auto& c : cases) {
    Split s = split(c.input);
    ASSERT_EQ(s.pieces.size(), 1u) << c.input;
    EXPECT_EQ(s.pieces[0].props, c.props) << c.input;
  }
}

struct ToolCase {
  const char* comment;  // before "SELECT a FROM t;"
  const char* name;     // nullptr: the comment names nothing
  splitter::Rows rows;
};

// sqlc, aiosql and PugSQL annotations name the statement, and some say how
// many rows a query returns.
TEST(Splitter, OtherToolsAnnotationsNameStatements) {
  using splitter::Rows;
  const ToolCase cases[] = {
      {"-- name: GetAuthor :one", "GetAuthor", Rows::One},
      {"/* name: GetAuthor :one */", "GetAuthor", Rows::One},
      {"-- name: ListAuthors :many\r\n", "ListAuthors", Rows::Many},
      {"-- name: DeleteAuthor :exec", "DeleteAuthor", Rows::Unmarked},
      {"-- name: CountAuthors :execrows  ", "CountAuthors", Rows::Unmarked},
      {"-- name: get-author^", "get-author", Rows::One},
      {"-- name: get_count$", "get_count", Rows::One},
      {"--name:add-user<!", "add-user", Rows::Unmarked},
      {"-- name: add-many*!", "add-many", Rows::Unmarked},
      {"-- name: delete-all!", "delete-all", Rows::Unmarked},
      {"-- name: create-schema#", "create-schema", Rows::Unmarked},
      {"-- name: get-all", "get-all", Rows::Unmarked},
      {"-- :name get-author :one", "get-author", Rows::One},
      {"# :name get_all :many", "get_all", Rows::Many},
      {"// :name add_user :insert", "add_user", Rows::Unmarked},
      // Comments that only look like them stay comments.
      {"-- name: the author's name", nullptr, Rows::Unmarked},
      {"-- name:", nullptr, Rows::Unmarked},
      {"-- name: GetAuthor :", nullptr, Rows::Unmarked},
      {"-- name: GetAuthor one", nullptr, Rows::Unmarked},
      {"-- Name: GetAuthor", nullptr, Rows::Unmarked},
      {"-- :namex get :one", nullptr, Rows::Unmarked},
      {"-- names: GetAuthor", nullptr, Rows::Unmarked},
      {"/* name: GetAuthor\n:one */", nullptr, Rows::Unmarked},
      // The later annotation wins; tamzo's own changes only the name.
      {"-- name: A :one\n-- name: B", "B", Rows::Unmarked},
      {"-- name: A :one\n-- @b", "b", Rows::One},
      {"-- @b\n-- name: A :many", "A", Rows::Many},
  };
  for (const auto& c : cases) {
    Split s = split(std::string(c.comment) + "\nSELECT a FROM t;");
    ASSERT_EQ(s.pieces.size(), 1u) << c.comment;
    const props::Props expected = c.name ? props::Props{{"name", c.name}} : props::Props{};
    EXPECT_EQ(s.pieces[0].props, expected) << c.comment;
    EXPECT_EQ(s.pieces[0].rows, c.rows) << c.comment;
  }
}

TEST(Splitter, PropertiesBelongToOneStatementOnly) {
  Split s = split("-- @a\nSELECT a FROM t;\nSELECT b FROM t;\n-- name: c :one\n;\nSELECT c FROM t;\n-- @d");
  ASSERT_EQ(s.pieces.size(), 3u);
  EXPECT_EQ(s.pieces[0].props, (props::Props{{"name", "a"}}));
  EXPECT_TRUE(s.pieces[1].props.empty());
  // An empty statement takes the annotations before it.
  EXPECT_TRUE(s.pieces[2].props.empty());
  EXPECT_EQ(s.pieces[2].rows, splitter::Rows::Unmarked);
  EXPECT_EQ(s.diagnostics, "");
}

TEST(Splitter, ReadsStatementsLongerThanItsReadChunk) {
  std::string big = "SELECT " + std::string(200000, 'x') + " FROM t";
  Split s = split(big + ";\n" + big + ";");
  EXPECT_EQ(texts(s), (Texts{big, big}));
}

}  // namespace
