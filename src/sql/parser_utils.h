// The failure of one statement's parse, with where the lexer stood.
#pragma once

#include <exception>
#include <string>

#include "base/error.h"

namespace parser_utils {

struct Position {
  int line = 1;       // counted from 1 within the statement
  int column = 0;     // 0-based, just past the last token read
  std::string token;  // the last lexeme matched, "" at the end of the text
  std::string tail;   // the rest of the statement text
};

// Parser_utils.Error(_, _): wraps whatever failed while a statement was parsed.
class Error : public error::Exception {
 public:
  Error(std::exception_ptr inner, std::string inner_description, Position pos)
      : error::Exception("Parser_utils.Error(_, _)"),
        inner_(std::move(inner)),
        inner_description_(std::move(inner_description)),
        pos_(std::move(pos)) {}
  const std::exception_ptr& inner() const { return inner_; }
  const std::string& inner_description() const { return inner_description_; }
  const Position& position() const { return pos_; }

 private:
  std::exception_ptr inner_;
  std::string inner_description_;
  Position pos_;
};

}  // namespace parser_utils
