// ASCII character classes and case of SQL names and option values, shared
// by the splitter, the lexer, the command line and the code back ends.
#pragma once

#include <array>

namespace chars {

constexpr bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Per byte value: whether it may continue a name; one look-up in the scans
// of names rather than three range tests.
inline constexpr std::array<bool, 256> ident_chars = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = is_letter(static_cast<char>(c)) || is_digit(static_cast<char>(c)) || c == '_';
  return t;
}();
// A character that may continue a name: letter, digit or '_'.
constexpr bool is_ident_char(char c) { return ident_chars[static_cast<unsigned char>(c)]; }

// `c` in lower (upper) case when it is an ASCII letter; otherwise `c` itself.
constexpr char to_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char to_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace chars
