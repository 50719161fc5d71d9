#include "sql/parser.h"

#include "sql/parser_utils.h"
#include "sql/sql_lexer.h"
#include "sql_parser.hpp"

namespace parser {

struct Parser::State {
  explicit State(const error::Log& log) : lexer(log) { ctx.lexer = &lexer; }
  sql_lexer::Lexer lexer;
  sql_parser::ParseContext ctx;
};

Parser::Parser(const error::Log& log) : state_(std::make_unique<State>(log)) {}

Parser::~Parser() = default;

ParseResult Parser::parse(const std::string& text, const Env& env) {
  State& s = *state_;
  s.ctx.env = &env;
  s.ctx.scopes.clear();
  s.ctx.ctes.clear();
  s.ctx.base_env = &env;
  s.lexer.reset(text);
  try {
    // Syntax errors, like every other failure, arrive as exceptions.
    sql_parser_parse(s.ctx);
  } catch (const error::Exception& e) {
    s.ctx.values.clear();
    // Debug output that failed to go out fails the run, not the statement.
    if (dynamic_cast<const error::OutputFailure*>(&e)) throw;
    throw parser_utils::Error(std::current_exception(), e.description(), s.lexer.position());
  }
  s.ctx.values.clear();
  return std::move(s.ctx.result);
}

}  // namespace parser
