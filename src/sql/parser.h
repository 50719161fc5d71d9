// Parsing one statement text with the SQL grammar.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "base/error.h"
#include "schema/syntax.h"
#include "schema/tables.h"
#include "stmt/stmt.h"

namespace parser {

// What the grammar yields for one statement.
struct ParseResult {
  ra::Schema schema;
  sql::Params params;
  stmt::Kind kind;
};

// The memory a parse makes its statement's parameters and result columns
// in: that of the lists a record gave back, so that one statement after
// another makes no new block. Empty lists whose memory is kept.
struct Room {
  sql::Params params;
  ra::Schema schema;
};

// The scopes that a statement's actions know only once they are past them,
// numbered in text order: the FROM clause of a SELECT list (read after the
// list) and the table of an upsert's DO UPDATE or an INSERT's RETURNING
// (known where the INSERT ends). Their subqueries cannot see them on the first parse; a parse that
// looks ahead learns them, taking the names it cannot resolve there as
// theirs, and a second one shows each its sources.
struct LateScopes {
  enum class Mode { Closed, Learn, Known };
  Mode mode = Mode::Closed;
  bool postponed = false;  // Learn: a name was left to a scope not known yet
  std::deque<syntax::Sources> sources;
  std::deque<std::string> names;  // the names that `sources` view
  std::optional<std::size_t> returning;  // the scope of the last RETURNING read
};

// What the actions of a parse work on and write to.
struct Env {
  tables::Registry& tables;
  const syntax::Trace* trace;  // inference at a debug level; null otherwise
  const error::Log* debug;     // other debug lines; null below a debug level
  const syntax::Outer* outer = nullptr;  // the scope around a subquery or trigger body
  // A parse that only looks ahead (see Parser::parse) changes no table: it
  // ends with LookedAhead where its statement would change one.
  bool looking_ahead = false;
  LateScopes* learning = nullptr;  // where such a parse learns the late scopes
  Room* room = nullptr;  // where the statement's lists take their memory (the parser's)
};

// How a parse that looks ahead ends once its statement is read whole.
struct LookedAhead {};

// The lexer and the grammar, kept for a whole run so that their buffers keep
// their capacity from one statement to the next.
class Parser {
 public:
  // Lexer errors are written to `log`, which must outlive the parser.
  explicit Parser(const error::Log& log);
  ~Parser();
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  // Parses `text` as exactly one statement, updating the table registry as
  // its actions run. Any failure is raised as parser_utils::Error with the
  // position the lexer had reached. A statement that fails is parsed again
  // once its late scopes are learned (see LateScopes), if it left a name to
  // one; the debug trace then shows both parses. The result is the parser's
  // own until the next parse: the lists a caller swaps in for its own give
  // their memory to the next statement's.
  ParseResult& parse(const std::string& text, const Env& env);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace parser
