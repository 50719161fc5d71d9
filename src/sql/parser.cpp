#include "sql/parser.h"

#include <optional>

#include "sql/parser_utils.h"
#include "sql/sql_lexer.h"
#include "sql_parser.hpp"

namespace parser {

struct Parser::State {
  explicit State(const error::Log& log) : lexer(log), quiet_lexer(silent) {}

  // One parse of `text` with `with`, the late scopes in `mode`, into `result`.
  ParseResult& run(const std::string& text, const Env& env, sql_lexer::Lexer& with,
                   LateScopes::Mode mode);
  // A parse that only looks ahead, with nothing written anywhere: its
  // failure, if it has one.
  std::optional<parser_utils::Error> look_ahead(const std::string& text, const Env& env,
                                                LateScopes::Mode mode);
  // What Parser::parse does once a first parse failed with `failed`.
  ParseResult& parse_again(const std::string& text, const Env& env, const parser_utils::Error& failed);

  error::Log silent{[](std::string_view) {}};
  sql_lexer::Lexer lexer;
  sql_lexer::Lexer quiet_lexer;  // for the parses that look ahead: its errors are not shown
  sql_parser::ParseContext ctx;
  ParseResult result;  // what parse() hands out, holding the caller's old lists once it swapped them
  Room room;
};

namespace {

// `into`, where it has no memory, made an empty list with that of `from`.
template <class List>
void keep_memory(List& into, List& from) {
  if (into.capacity() != 0) return;
  into.swap(from);
  into.clear();
}

}  // namespace

ParseResult& Parser::State::run(const std::string& text, const Env& env, sql_lexer::Lexer& with,
                                LateScopes::Mode mode) {
  // The lists the last result holds now, a record's old ones, are this
  // parse's room; a list its result leaves without memory takes the room's
  // that no list took, so that a statement without parameters or columns
  // hands it on.
  keep_memory(room.params, result.params);
  keep_memory(room.schema, result.schema);
  Env in_room = env;
  in_room.room = &room;
  ctx.result = &result;
  ctx.lexer = &with;
  ctx.env = &in_room;
  // Only a parse that failed leaves scopes, and clearing even an empty
  // deque costs some fifty instructions.
  if (!ctx.scopes.empty()) ctx.scopes.clear();
  ctx.ctes.clear();
  ctx.late.mode = mode;
  ctx.late_begun = 0;
  with.reset(text);
  try {
    // Syntax errors, like every other failure, arrive as exceptions.
    sql_parser_parse(ctx);
  } catch (const error::Exception& e) {
    ctx.clear_values();
    // Debug output that failed to go out fails the run, not the statement.
    if (dynamic_cast<const error::OutputFailure*>(&e)) throw;
    throw parser_utils::Error(std::current_exception(), e.description(), with.position());
  } catch (...) {
    ctx.clear_values();
    throw;
  }
  ctx.clear_values();
  keep_memory(result.params, room.params);
  keep_memory(result.schema, room.schema);
  return result;
}

std::optional<parser_utils::Error> Parser::State::look_ahead(const std::string& text, const Env& env,
                                                            LateScopes::Mode mode) {
  LateScopes* learning = mode == LateScopes::Mode::Learn ? &ctx.late : nullptr;
  Env quiet{env.tables, nullptr, nullptr, nullptr, true, learning};
  try {
    run(text, quiet, quiet_lexer, mode);
  } catch (const LookedAhead&) {
  } catch (const parser_utils::Error& e) {
    return e;
  }
  return std::nullopt;
}

Parser::Parser(const error::Log& log) : state_(std::make_unique<State>(log)) {}

Parser::~Parser() = default;

namespace {

bool same_failure(const parser_utils::Error& a, const parser_utils::Error& b) {
  return a.inner_description() == b.inner_description() && a.position().line == b.position().line &&
         a.position().column == b.position().column;
}

}  // namespace

ParseResult& Parser::parse(const std::string& text, const Env& env) {
  State& s = *state_;
  try {
    return s.run(text, env, s.lexer, LateScopes::Mode::Closed);
  } catch (const parser_utils::Error& e) {
    return s.parse_again(text, env, e);
  }
}

ParseResult& Parser::State::parse_again(const std::string& text, const Env& env,
                                       const parser_utils::Error& failed) {
  // A subquery of a SELECT list may name the columns of the list's FROM
  // clause, which is read after it, and one of an upsert or an INSERT's
  // RETURNING the INSERT's table:
  // learn these late scopes (all that were read, should this parse fail
  // too), and parse again with them known, unless that fails as the first
  // parse did. A statement that parses at once never comes here, and one
  // that fails again reports what it always did.
  ctx.late = {};
  look_ahead(text, env, LateScopes::Mode::Learn);
  if (!ctx.late.postponed) throw failed;
  std::optional<parser_utils::Error> again = look_ahead(text, env, LateScopes::Mode::Known);
  if (again && same_failure(*again, failed)) throw failed;
  return run(text, env, lexer, LateScopes::Mode::Known);
}

}  // namespace parser
