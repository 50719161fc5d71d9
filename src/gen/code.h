// What the four code back ends (C++, Java, C#, OCaml) share about the text
// they write: identifiers made from SQL names, and string literals of the SQL.
#pragma once

#include <string>
#include <string_view>

#include "stmt/stmt.h"

namespace code {

// `name` as an identifier of the target languages: `name` itself when it is
// one already ([A-Za-z_][A-Za-z0-9_]*, keywords included); otherwise blanks
// around it are trimmed, every other character that is not an ASCII letter,
// digit or underscore becomes "_" (one per UTF-8 character), and "_" is put
// in front of a result that would start with a digit or be empty.
std::string identifier(std::string_view name);
// Whether identifier(name) is `name` itself.
bool is_identifier(std::string_view name);

// The name a code back end gives a statement: `choose_name` as an identifier.
std::string statement_name(const stmt::Statement& s, std::size_t index);

// The string literal of `text` that the C++ and OCaml literals build on: a
// line feed continues the literal on the next output line ("\n" and a
// backslash before the line feed), a carriage return is dropped, a double
// quote and a backslash are preceded by a backslash.
std::string c_string(std::string_view text);
// Appends the C++ string literal of `text` to `out`, for a literal inside a
// longer text: c_string(text), with "\?" for every "?" that directly follows
// a "?" in it (no trigraph can form), and octal escapes for a NUL byte and
// for every byte outside a well-formed UTF-8 sequence (compilers warn about
// both); the escapes change the spelling only, not the bytes of the literal.
void append_cxx_string(std::string& out, std::string_view text);

// append_cxx_string's literal as a text argument of a line (gen::SelfWriting).
struct CxxString {
  std::string_view text;
  std::size_t size() const;  // four per byte: an octal escape's, a line feed's
  char* write(char* out) const;
};

// An OCaml string literal of `text`: c_string's, with a blank or tab that
// starts a continued line escaped ("\ ", "\t"), since OCaml would skip it.
std::string caml_string(std::string_view text);
// caml_string's literal as a text argument of a line (gen::SelfWriting).
struct CamlString {
  std::string_view text;
  std::size_t size() const;
  char* write(char* out) const;
};

// A Java string literal of `text`: a line feed closes the literal
// after "\n" and continues it with " +" on the next output line; carriage
// returns, double quotes and backslashes as in c_string.
std::string java_string(std::string_view text);
// java_string's literal as a text argument of a line (gen::SelfWriting).
struct JavaString {
  std::string_view text;
  std::size_t size() const;
  char* write(char* out) const;
};

// A C# string literal of `text`: java_string's, with U+0085, U+2028 and
// U+2029 written as "\u0085", "\u2028" and "\u2029".
std::string csharp_string(std::string_view text);
// csharp_string's literal as a text argument of a line (gen::SelfWriting).
struct CsharpString {
  std::string_view text;
  std::size_t size() const;
  char* write(char* out) const;
};

}  // namespace code
