// Parsing one statement text with the SQL grammar.
#pragma once

#include <memory>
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

// What the actions of a parse work on and write to.
struct Env {
  tables::Registry& tables;
  const syntax::Trace* trace;  // inference at a debug level; null otherwise
  const error::Log* debug;     // other debug lines; null below a debug level
  const syntax::Outer* outer = nullptr;  // the scope around a subquery or trigger body
};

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
  // position the lexer had reached.
  ParseResult parse(const std::string& text, const Env& env);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace parser
