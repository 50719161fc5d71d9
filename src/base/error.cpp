/*
 * Builds the printed descriptions of failures, with their arguments quoted, and passes log lines
 * on with a line end added.
 */
#include "base/error.h"

#include <cstdio>
#include <cstring>

namespace error {

// The base class is initialized first, so quote() reads the message before it is moved into
// message_.
Failure::Failure(std::string message)
    : Exception("Failure(" + quote(message) + ")"), message_(std::move(message)) {}

OutputFailure::OutputFailure(int error_number)
    : Exception("Output_error(" + quote(std::strerror(error_number)) + ")"),
      reason_(std::strerror(error_number)) {}

std::string quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  // Reading bytes as unsigned keeps those above 127 positive: 0xE2 is written as \226.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\b': out += "\\b"; break;
      default:
        if (c >= 32 && c <= 126) {
          out += static_cast<char>(c);
        } else {
          // Room for the backslash, three digits and the closing null.
          char code[5];
          std::snprintf(code, sizeof code, "\\%03u", c);
          out += code;
        }
    }
  }
  out += '"';
  return out;
}

void Log::operator()(std::string_view line) const {
  std::string text;
  text.reserve(line.size() + 1);
  text += line;
  text += '\n';
  write_(text);
}

}  // namespace error
