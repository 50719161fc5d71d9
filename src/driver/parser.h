// Parsing one statement text with the SQL grammar.
#pragma once

#include <string>

#include "driver/stmt.h"

namespace parser {

// What the grammar yields for one statement.
struct ParseResult {
  ra::Schema schema;
  sql::Params params;
  stmt::Kind kind;
};

// Parses `text` as exactly one statement, updating the table registry as its
// actions run. Any failure is raised as parser_utils::Error with the position
// the lexer had reached.
ParseResult parse_stmt(const std::string& text);

}  // namespace parser
