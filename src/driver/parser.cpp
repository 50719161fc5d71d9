#include "driver/parser.h"

#include <cctype>

#include "driver/parser_utils.h"

namespace parser {

namespace {

// Stands in for the grammar: every statement fails at its first token.
class SyntaxError : public error::Exception {
 public:
  SyntaxError() : error::Exception("Sql_parser.Error") {}
};

}  // namespace

ParseResult parse_stmt(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  std::size_t end = start;
  while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
    ++end;
  if (end == start && end < text.size()) ++end;
  parser_utils::Position pos;
  for (std::size_t i = 0; i < end; ++i)
    if (text[i] == '\n') ++pos.line;
  std::size_t line_start = text.rfind('\n', end == 0 ? 0 : end - 1);
  pos.column = static_cast<int>(line_start == std::string::npos || end == 0 ? end : end - line_start - 1);
  pos.token = text.substr(start, end - start);
  pos.tail = text.substr(end);
  SyntaxError failure;
  throw parser_utils::Error(std::make_exception_ptr(failure), failure.description(), pos);
}

}  // namespace parser
