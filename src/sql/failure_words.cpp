#include "sql/failure_words.h"

#include <string_view>

#include "schema/ra.h"
#include "sql/sql_lexer.h"

namespace failure_words {

namespace {

// Longer tokens are cut, as the report's "at" text is.
constexpr std::size_t shown_token = 32;

std::string quoted_token(const parser_utils::Position& pos) {
  return error::quote(std::string_view(pos.token).substr(0, shown_token));
}

// The schema algebra's messages that name a column in its own words.
struct Rewording {
  std::string_view prefix;
  std::string_view plain;
};
constexpr Rewording column_words[] = {
    {"missing attribute : ", "no such column "},
    {"duplicate attribute : ", "ambiguous column name "},
};

std::string schema_words(const std::string& message) {
  for (const Rewording& r : column_words)
    if (message.starts_with(r.prefix))
      return std::string(r.plain) + message.substr(r.prefix.size());
  return message;
}

}  // namespace

std::string message(const parser_utils::Error& e) {
  const parser_utils::Position& pos = e.position();
  try {
    std::rethrow_exception(e.inner());
  } catch (const sql_parser::Error&) {
    if (pos.token.empty()) return "syntax error at the end of the statement";
    return "syntax error at " + quoted_token(pos);
  } catch (const sql_lexer::ParseError& lexer) {
    // "ruleMain" is the lexer's name for a character it has no rule for.
    if (lexer.message() == "ruleMain") return "unexpected character " + quoted_token(pos);
    return lexer.message();
  } catch (const ra::schema::Error& schema) {
    return schema_words(schema.message());
  } catch (const error::Failure& failure) {
    return failure.message();  // the registry's, the actions' and the nesting limits'
  } catch (const error::Exception&) {
    // A kind without words of its own keeps its description.
  }
  return e.inner_description();
}

}  // namespace failure_words
