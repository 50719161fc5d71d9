// ASCII character classes of SQL names, shared by the splitter, the lexer
// and the identifiers of the code back ends.
#pragma once

namespace chars {

constexpr bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
// A character that may continue a name: letter, digit or '_'.
constexpr bool is_ident_char(char c) { return is_letter(c) || is_digit(c) || c == '_'; }

}  // namespace chars
