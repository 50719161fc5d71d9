// A failed statement's failure in plain words, for the first line of its
// report: "syntax error at \"IS\"", "no such table loan", ...
#pragma once

#include <string>

#include "sql/parser_utils.h"

namespace failure_words {

std::string message(const parser_utils::Error& e);

}  // namespace failure_words
