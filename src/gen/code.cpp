#include "gen/code.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "gen/gen.h"
#include "gen/scan.h"
#include "base/chars.h"

namespace code {

namespace {

using chars::is_digit;
using chars::is_ident_char;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// What the literals do with a byte, as bits of its class: a line feed, a
// carriage return, a double quote and a backslash are written otherwise in
// every one; a "?" is in C++, after another; C++ may write NUL and the bytes
// above ASCII in octal; C# ends a line at three characters of two lead bytes.
constexpr unsigned char escaped_bit = 1, question_bit = 2, stray_bit = 4, line_end_lead_bit = 8;
constexpr scan::Classes quoting = [] {
  scan::Classes bits{};
  for (char c : {'\n', '\r', '"', '\\'}) bits[static_cast<unsigned char>(c)] = escaped_bit;
  bits['?'] = question_bit;
  bits[0] = stray_bit;
  for (int c = 0x80; c < 0x100; ++c) bits[c] = stray_bit;
  bits[0xC2] |= line_end_lead_bit;
  bits[0xE2] |= line_end_lead_bit;
  return bits;
}();

// Whether the "?" at text[i] follows a "?", the carriage returns between
// them aside (they are dropped).
bool follows_question(std::string_view text, std::size_t i) {
  while (i > 0 && text[i - 1] == '\r') --i;
  return i > 0 && text[i - 1] == '?';
}

// The most characters write_quoted writes for `text`: each byte takes at most
// two, or the line feed's replacement.
std::size_t quoted_bound(std::string_view text, std::string_view line_feed) {
  return text.size() * std::max<std::size_t>(line_feed.size(), 2) + 2;
}

// Writes `text` as a string literal of the C family at `out`, which has room
// for quoted_bound characters: `line_feed` for each line feed, a carriage
// return dropped, a backslash before a double quote and a backslash; with
// `trigraphs`, "\?" for a "?" that follows a "?". Returns the end; null where
// `text` holds a byte whose class meets `give_up`, a literal that the caller
// writes otherwise (finding those bytes in the same pass costs less than a
// pass of its own first).
char* write_quoted(char* out, std::string_view text, std::string_view line_feed, bool trigraphs,
                   unsigned char give_up = 0) {
  const unsigned char special = (trigraphs ? escaped_bit | question_bit : escaped_bit) | give_up;
  bool gave_up = false;
  *out++ = '"';
  out = scan::copy_escaped(out, text, quoting, special, [&](char* out, const char* p) {
    if (quoting[static_cast<unsigned char>(*p)] & give_up) {
      gave_up = true;
      return out;
    }
    if (*p == '\n') return gen::detail::copy(out, line_feed);
    if (*p == '?') {
      if (follows_question(text, p - text.data())) *out++ = '\\';
      *out++ = '?';
    } else if (*p != '\r') {
      *out++ = '\\';
      *out++ = *p;
    }
    return out;
  });
  if (gave_up) return nullptr;
  *out++ = '"';
  return out;
}

// The lead bytes of well-formed UTF-8 sequences longer than one byte: their
// length and the range of the byte after the lead (the rest are 80..BF).
struct Utf8Lead {
  unsigned char first, last;
  std::size_t length;
  unsigned char low, high;
};
constexpr Utf8Lead utf8_leads[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

bool in_range(std::string_view text, std::size_t i, unsigned char low, unsigned char high) {
  if (i >= text.size()) return false;
  auto c = static_cast<unsigned char>(text[i]);
  return c >= low && c <= high;
}

// The length of the well-formed UTF-8 sequence of more than one byte that
// starts at text[i]; 0 when none does.
std::size_t utf8_length(std::string_view text, std::size_t i) {
  auto lead = static_cast<unsigned char>(text[i]);
  for (const Utf8Lead& l : utf8_leads) {
    if (lead < l.first || lead > l.last) continue;
    if (!in_range(text, i + 1, l.low, l.high)) return 0;
    for (std::size_t k = 2; k < l.length; ++k)
      if (!in_range(text, i + k, 0x80, 0xBF)) return 0;
    return l.length;
  }
  return 0;
}

void append_octal(std::string& out, unsigned char c) {
  out += '\\';
  out += static_cast<char>('0' + (c >> 6));
  out += static_cast<char>('0' + ((c >> 3) & 7));
  out += static_cast<char>('0' + (c & 7));
}

// The bytes a C++ literal always holds as they are: ASCII but NUL and "?".
constexpr auto plain_in_cxx = [] {
  std::array<bool, 256> plain{};
  for (int c = 1; c < 0x80; ++c) plain[c] = c != '?';
  return plain;
}();

// Copies the C literal `quoted` to `out` with the escapes C++ needs on top.
// None of them can meet an escape of `quoted`: those are ASCII and hold no "?".
void append_cxx_escaped(std::string& out, std::string_view quoted) {
  out.reserve(out.size() + quoted.size());
  std::size_t run = 0;  // start of the characters written as they are
  for (std::size_t i = 0; i < quoted.size();) {
    while (i < quoted.size() && plain_in_cxx[static_cast<unsigned char>(quoted[i])]) ++i;
    if (i == quoted.size()) break;
    auto c = static_cast<unsigned char>(quoted[i]);
    bool trigraph = c == '?' && i > 0 && quoted[i - 1] == '?';
    // how many bytes from here stand as they are: none, one, or a UTF-8 sequence
    std::size_t kept = c == '\0' || trigraph ? 0 : c < 0x80 ? 1 : utf8_length(quoted, i);
    if (kept > 0) {
      i += kept;
      continue;
    }
    out.append(quoted.substr(run, i - run));
    if (trigraph)
      out += "\\?";
    else
      append_octal(out, c);
    run = ++i;
  }
  out.append(quoted.substr(run));
}

std::string quote(std::string_view text, std::string_view line_feed) {
  std::string out(quoted_bound(text, line_feed), '\0');
  out.resize(write_quoted(out.data(), text, line_feed, false) - out.data());
  return out;
}

// 1 for each byte that no identifier holds.
constexpr scan::Classes not_in_identifier = [] {
  scan::Classes classes{};
  for (int c = 0; c < 256; ++c) classes[c] = !is_ident_char(static_cast<char>(c));
  return classes;
}();

}  // namespace

bool is_identifier(std::string_view name) {
  return !name.empty() && !is_digit(name[0]) && !scan::any(name, not_in_identifier, 1);
}

std::string identifier(std::string_view name) {
  if (is_identifier(name)) return std::string(name);
  while (!name.empty() && is_blank(name.front())) name.remove_prefix(1);
  while (!name.empty() && is_blank(name.back())) name.remove_suffix(1);
  std::string out;
  if (name.empty() || is_digit(name[0])) out += '_';
  for (char c : name) {
    if (is_ident_char(c))
      out += c;
    else if (!is_utf8_continuation(c))
      out += '_';
  }
  return out;
}

std::string statement_name(const stmt::Statement& s, std::size_t index) {
  std::string name = gen::choose_name(s.props, s.kind, index);
  return is_identifier(name) ? name : identifier(name);
}

constexpr std::string_view c_line_feed = "\\n\\\n";

std::string c_string(std::string_view text) { return quote(text, c_line_feed); }

void append_cxx_string(std::string& out, std::string_view text) {
  append_cxx_escaped(out, c_string(text));
}

std::size_t CxxString::size() const { return 4 * text.size() + 2; }

char* CxxString::write(char* out) const {
  // Of the bytes that C++ escapes on top of the C literal, a text of ASCII
  // but NUL holds only "?" (after "?"), which the quoting escapes itself.
  if (char* end = write_quoted(out, text, c_line_feed, true, stray_bit)) return end;
  std::string literal;
  append_cxx_string(literal, text);
  return gen::detail::copy(out, literal);
}

std::string caml_string(std::string_view text) {
  const std::string quoted = c_string(text);
  std::string out;
  out.reserve(quoted.size() + 8);
  // OCaml skips the blanks that start a continued line: such a blank is
  // written as an escape, which is not skipped.
  std::size_t run = 0;  // start of the characters copied as they are
  for (std::size_t end = quoted.find('\n'); end != std::string::npos && end + 1 < quoted.size();
       end = quoted.find('\n', end + 1)) {
    const char next = quoted[end + 1];
    if (next != ' ' && next != '\t') continue;
    out.append(quoted, run, end + 1 - run);
    out += next == ' ' ? "\\ " : "\\t";
    run = end + 2;
  }
  out.append(quoted, run);
  return out;
}

// A continued line's escaped blank takes one more character than the blank,
// which the line feed's spare room covers.
std::size_t CamlString::size() const { return quoted_bound(text, c_line_feed); }

char* CamlString::write(char* out) const {
  // Without a line feed, no line is continued.
  if (text.find('\n') == std::string_view::npos) return write_quoted(out, text, c_line_feed, false);
  return gen::detail::copy(out, caml_string(text));
}

constexpr std::string_view plus_line_feed = "\\n\" +\n\"";

std::string java_string(std::string_view text) { return quote(text, plus_line_feed); }

std::size_t JavaString::size() const { return quoted_bound(text, plus_line_feed); }

char* JavaString::write(char* out) const { return write_quoted(out, text, plus_line_feed, false); }

// C# ends a line at U+0085, U+2028 and U+2029 too, inside a literal as well.
constexpr std::pair<std::string_view, std::string_view> csharp_line_ends[] = {
    {"\xC2\x85", "\\u0085"}, {"\xE2\x80\xA8", "\\u2028"}, {"\xE2\x80\xA9", "\\u2029"}};

namespace {
bool is_line_end_lead(char c) { return quoting[static_cast<unsigned char>(c)] & line_end_lead_bit; }
}  // namespace

std::size_t CsharpString::size() const { return quoted_bound(text, plus_line_feed); }

char* CsharpString::write(char* out) const {
  // Most texts hold neither lead byte: their literal is the quoting's.
  if (char* end = write_quoted(out, text, plus_line_feed, false, line_end_lead_bit)) return end;
  return gen::detail::copy(out, csharp_string(text));
}

std::string csharp_string(std::string_view text) {
  std::string quoted = quote(text, plus_line_feed);
  if (!scan::any(quoted, quoting, line_end_lead_bit)) return quoted;
  std::string out;
  out.reserve(quoted.size() + 8);
  for (std::string_view rest = quoted; !rest.empty();) {
    const std::size_t plain = std::find_if(rest.begin(), rest.end(), is_line_end_lead) - rest.begin();
    out.append(rest.substr(0, plain));
    rest.remove_prefix(plain);
    if (rest.empty()) break;
    auto match = std::find_if(std::begin(csharp_line_ends), std::end(csharp_line_ends),
                              [&](const auto& e) { return rest.starts_with(e.first); });
    if (match == std::end(csharp_line_ends)) {
      out += rest.front();
      rest.remove_prefix(1);
    } else {
      out += match->second;
      rest.remove_prefix(match->first.size());
    }
  }
  return out;
}

}  // namespace code
