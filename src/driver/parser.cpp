#include "driver/parser.h"

#include "driver/parser_utils.h"
#include "sql/parser_state.h"
#include "sql/sql_lexer.h"
#include "sql_parser.hpp"

namespace parser {

namespace {

// Runs the grammar over the lexer's text. Any failure on the way is raised
// again as parser_utils::Error with the lexer's position at that moment.
ParseResult parse_buf_exn(sql_lexer::Lexer& lexer) {
  // One parser for the whole run: its stack keeps its capacity.
  static sql_parser::ParseContext ctx;
  static sql_parser::parser grammar(ctx);
  ctx.lexer = &lexer;
  parser_state::mode_normal();
  try {
    // Syntax errors, like every other failure, arrive as exceptions.
    grammar.parse();
  } catch (const error::Exception& e) {
    ctx.values.clear();
    throw parser_utils::Error(std::current_exception(), e.description(), lexer.position());
  }
  ctx.values.clear();
  return std::move(ctx.result);
}

}  // namespace

ParseResult parse_stmt(const std::string& text) {
  static sql_lexer::Lexer lexer;
  lexer.reset(text);
  return parse_buf_exn(lexer);
}

}  // namespace parser
