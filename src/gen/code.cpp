#include "gen/code.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "gen/gen.h"
#include "base/chars.h"

namespace code {

namespace {

using chars::is_digit;
using chars::is_ident_char;

bool is_identifier(std::string_view name) {
  if (name.empty() || is_digit(name[0])) return false;
  for (char c : name)
    if (!is_ident_char(c)) return false;
  return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Appends `text` as a string literal of the C family, with `line_feed`
// standing for each line feed.
void append_quoted(std::string& out, std::string_view text, std::string_view line_feed) {
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  std::size_t run = 0;  // start of the characters written as they are
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\n' && c != '\r' && c != '"' && c != '\\') continue;
    out.append(text.substr(run, i - run));
    run = i + 1;
    if (c == '\n') {
      out += line_feed;
    } else if (c != '\r') {
      out += '\\';
      out += c;
    }
  }
  out.append(text.substr(run));
  out += '"';
}

std::string quote(std::string_view text, std::string_view line_feed) {
  std::string out;
  append_quoted(out, text, line_feed);
  return out;
}

}  // namespace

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

void use_identifiers(stmt::Statement& s) {
  for (ra::Attr& a : s.schema)
    if (!a.name.empty() && !is_identifier(a.name)) a.name = identifier(a.name);
  for (sql::Param& p : s.params)
    if (p.id.name && !is_identifier(*p.id.name)) p.id.name = identifier(*p.id.name);
}

std::string statement_name(const stmt::Statement& s, std::size_t index) {
  return identifier(gen::choose_name(s.props, s.kind, index));
}

constexpr std::string_view c_line_feed = "\\n\\\n";

std::string c_string(std::string_view text) { return quote(text, c_line_feed); }

void append_c_string(std::string& out, std::string_view text) {
  append_quoted(out, text, c_line_feed);
}

std::string caml_string(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  const std::string quoted = c_string(text);
  // OCaml skips the blanks that start a continued line: such a blank is
  // written as an escape, which is not skipped.
  for (std::size_t i = 0; i < quoted.size(); ++i) {
    out += quoted[i];
    if (quoted[i] != '\n' || i + 1 == quoted.size()) continue;
    if (quoted[i + 1] == ' ') out += '\\';
    if (quoted[i + 1] == '\t') {
      out += "\\t";
      ++i;
    }
  }
  return out;
}

constexpr std::string_view plus_line_feed = "\\n\" +\n\"";

std::string java_string(std::string_view text) { return quote(text, plus_line_feed); }

// C# ends a line at U+0085, U+2028 and U+2029 too, inside a literal as well.
constexpr std::pair<std::string_view, std::string_view> csharp_line_ends[] = {
    {"\xC2\x85", "\\u0085"}, {"\xE2\x80\xA8", "\\u2028"}, {"\xE2\x80\xA9", "\\u2029"}};

std::string csharp_string(std::string_view text) {
  std::string quoted = quote(text, plus_line_feed);
  std::string out;
  out.reserve(quoted.size());
  for (std::string_view rest = quoted; !rest.empty();) {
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
