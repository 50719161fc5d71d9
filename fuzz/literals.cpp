/*
 * Turns generated source code back into the string values its literals stand for, and XML text
 * into the values of one attribute. For source code a Scanner walks the text once with a single
 * cursor: comments and character literals are stepped over first, then each string literal is
 * decoded and joined with those that continue it. XML takes a separate path, which finds the
 * attribute by plain text search and decodes the entities in its value. Both paths share the
 * number reader and the UTF-8 encoder.
 */
#include "literals.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace fuzz {

namespace {

// Picks the shortest UTF-8 form by range, then puts six bits in each following byte. For 0x2028
// the third branch gives E2 80 A8.
void append_utf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Reads the digits of one numeric escape at `i` (at most `most` of them, in
// `base`), moving `i` past them.
std::uint32_t digits(std::string_view s, std::size_t& i, int base, std::size_t most) {
  std::uint32_t v = 0;
  for (std::size_t n = 0; n < most && i < s.size(); ++n, ++i) {
    // A character that is no hex digit counts as 99, above every base used here, so it ends the
    // number, as does a digit too large for the base, such as 8 in octal. The character that ends
    // it is not consumed.
    int d = std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0'
            : std::isxdigit(static_cast<unsigned char>(s[i]))
                ? std::tolower(static_cast<unsigned char>(s[i])) - 'a' + 10
                : 99;
    if (d >= base) break;
    v = v * base + d;
  }
  return v;
}

// The helpers share the cursor i_ and leave it after what they consumed. Those that read s_[i_] at
// once expect it to be inside the text. The Scanner only views the code, which must outlive it.
class Scanner {
 public:
  Scanner(std::string_view code, Syntax syntax) : s_(code), syntax_(syntax) {}

  std::vector<std::string> values() {
    std::vector<std::string> out;
    while (i_ < s_.size()) {
      // This has to come before the test for a string, or a quote inside a comment or a character
      // literal would open one. After a skip the loop checks the bounds again.
      if (skip_comment() || skip_char_literal()) continue;
      if (s_[i_] == '"' || (syntax_ == Syntax::Csharp && s_[i_] == '@' && next_is('"'))) {
        out.push_back(expression());
        continue;
      }
      ++i_;
    }
    return out;
  }

 private:
  bool next_is(char c) const { return i_ + 1 < s_.size() && s_[i_ + 1] == c; }

  bool skip_comment() {
    if (syntax_ == Syntax::Caml) {
      if (s_[i_] != '(' || !next_is('*')) return false;
      // The opening mark is counted by the first turn of the loop, so depth is 1 before any
      // closing mark is met. OCaml comments nest, and only the mark that brings depth back to 0
      // ends the comment.
      int depth = 0;
      while (i_ < s_.size()) {
        if (s_[i_] == '(' && next_is('*')) { ++depth; i_ += 2; continue; }
        if (s_[i_] == '*' && next_is(')')) { i_ += 2; if (--depth == 0) break; continue; }
        // OCaml reads strings inside comments too, so the closing mark in (* "*)" *) that stands
        // in quotes must not count.
        if (s_[i_] == '"') { literal(); continue; }
        ++i_;
      }
      return true;
    }
    if (s_[i_] != '/' || !(next_is('/') || next_is('*'))) return false;
    if (next_is('/')) {
      while (i_ < s_.size() && s_[i_] != '\n') ++i_;
    } else {
      std::size_t end = s_.find("*/", i_ + 2);
      i_ = end == std::string_view::npos ? s_.size() : end + 2;
    }
    return true;
  }

  bool skip_char_literal() {
    if (s_[i_] != '\'') return false;
    // In OCaml 'a' is a character but the quote in 'a list belongs to a type variable. Without a
    // backslash, only a closing quote two places on makes it a character.
    if (syntax_ == Syntax::Caml && !next_is('\\') && !(i_ + 2 < s_.size() && s_[i_ + 2] == '\'')) {
      ++i_;  // a type variable's quote
      return true;
    }
    // From here a backslash takes the next character with it, so the escaped quote in '\'' does
    // not end the literal.
    ++i_;
    while (i_ < s_.size() && s_[i_] != '\'') i_ += s_[i_] == '\\' ? 2 : 1;
    ++i_;
    return true;
  }

  // Literals joined into one value, from the first one at i_.
  std::string expression() {
    std::string value = literal();
    for (;;) {
      // Looks ahead with j and moves i_ only when another literal follows. In "a" + x the value is
      // a, and scanning goes on right after the first literal.
      std::size_t j = i_;
      while (j < s_.size() && std::isspace(static_cast<unsigned char>(s_[j]))) ++j;
      // Zero stands for C++, where adjacent literals join with only white space between them.
      const char join = syntax_ == Syntax::Java || syntax_ == Syntax::Csharp ? '+'
                        : syntax_ == Syntax::Caml                            ? '^'
                                                                             : 0;
      if (join && j < s_.size() && s_[j] == join) {
        ++j;
        while (j < s_.size() && std::isspace(static_cast<unsigned char>(s_[j]))) ++j;
      }
      if (j >= s_.size() || !(s_[j] == '"' || (syntax_ == Syntax::Csharp && s_[j] == '@' &&
                                               j + 1 < s_.size() && s_[j + 1] == '"')))
        return value;
      i_ = j;
      value += literal();
    }
  }

  // One literal at i_, decoded; i_ moves past it.
  std::string literal() {
    std::string out;
    if (s_[i_] == '@') {  // C# verbatim: "" is a quote, nothing else escapes
      // Starts after the @ and the opening quote. A doubled quote steps over its first half and
      // keeps the second, so @"a""b" gives a"b.
      for (i_ += 2; i_ < s_.size(); ++i_) {
        if (s_[i_] == '"' && !next_is('"')) break;
        if (s_[i_] == '"') ++i_;
        out += s_[i_];
      }
      ++i_;
      return out;
    }
    for (++i_; i_ < s_.size() && s_[i_] != '"';) {
      if (s_[i_] != '\\') {
        out += s_[i_++];
        continue;
      }
      ++i_;
      if (i_ >= s_.size()) break;
      escape(out);
    }
    // For a literal that is never closed this moves i_ past the end, which the scanning loops
    // accept because they test with <.
    ++i_;
    return out;
  }

  // The escape after a backslash at i_, appended to `out`.
  void escape(std::string& out) {
    char c = s_[i_++];
    switch (c) {
      case 'n': out += '\n'; return;
      case 't': out += '\t'; return;
      case 'r': out += '\r'; return;
      case 'b': out += '\b'; return;
      case 'f': out += '\f'; return;
      case 'v': out += '\v'; return;
      case 'a': out += '\a'; return;
      case 'u':
        if (syntax_ == Syntax::Caml) {  // \u{XXXX}
          // Steps over the opening brace, and after the digits over the closing one.
          ++i_;
          append_utf8(out, digits(s_, i_, 16, 6));
          ++i_;
        } else {
          while (i_ < s_.size() && s_[i_] == 'u') ++i_;  // Java allows \uuXXXX
          append_utf8(out, digits(s_, i_, 16, 4));
        }
        return;
      case 'U': append_utf8(out, digits(s_, i_, 16, 8)); return;
      // In OCaml \x takes two digits, so the B of \x41B is plain text. The other syntaxes read up
      // to eight digits and keep the low byte.
      case 'x': out += static_cast<char>(digits(s_, i_, 16, syntax_ == Syntax::Caml ? 2 : 8)); return;
      case 'o': out += static_cast<char>(digits(s_, i_, 8, 3)); return;
      case '\n':
      case '\r':
        // A backslash at the end of a line joins the lines; in OCaml it
        // skips the next line's leading blanks too.
        if (c == '\r' && i_ < s_.size() && s_[i_] == '\n') ++i_;
        while (syntax_ == Syntax::Caml && i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
        return;
      default: break;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      // c is already the first digit, so step back to let digits() read the whole number. OCaml
      // counts in decimal and the others in octal: \065 and \101 both give A.
      --i_;
      out += static_cast<char>(syntax_ == Syntax::Caml ? digits(s_, i_, 10, 3) : digits(s_, i_, 8, 3));
      return;
    }
    out += c;  // \\ \" \' \?
  }

  std::string_view s_;
  Syntax syntax_;
  std::size_t i_ = 0;
};

// A line feed written as &#10; stays a line feed, while a raw one becomes a blank, so the two must
// be told apart before decoding.
std::string xml_decode(std::string_view v) {
  // The names include the semicolon but not the ampersand, which is already consumed when they are
  // compared.
  static constexpr std::pair<std::string_view, char> named[] = {
      {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
  std::string out;
  for (std::size_t i = 0; i < v.size();) {
    if (v[i] != '&') {
      // An XML reader makes every white space character of a value a blank.
      char c = v[i++];
      out += c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
      continue;
    }
    ++i;
    if (i < v.size() && v[i] == '#') {
      ++i;
      bool hex = i < v.size() && v[i] == 'x';
      if (hex) ++i;
      append_utf8(out, digits(v, i, hex ? 16 : 10, 8));
      ++i;  // ;
      continue;
    }
    bool found = false;
    for (auto [entity, c] : named)
      if (v.substr(i, entity.size()) == entity) {
        out += c;
        i += entity.size();
        found = true;
        break;
      }
    // For an unknown entity only the ampersand is added here; the text after it is then copied as
    // ordinary characters.
    if (!found) out += '&';
  }
  return out;
}

}  // namespace

std::vector<std::string> string_values(std::string_view code, Syntax syntax) {
  return Scanner(code, syntax).values();
}

std::vector<std::string> xml_attributes(std::string_view xml, std::string_view name) {
  std::vector<std::string> out;
  // The blank in front and the =" behind make the whole name match, so looking for sql does not
  // stop at mysql="...".
  const std::string lead = " " + std::string(name) + "=\"";
  for (std::size_t at = xml.find(lead); at != std::string_view::npos; at = xml.find(lead, at)) {
    at += lead.size();
    std::size_t end = xml.find('"', at);
    if (end == std::string_view::npos) break;
    out.push_back(xml_decode(xml.substr(at, end - at)));
    // The next search starts at the closing quote, so text inside a value is not taken for an
    // attribute.
    at = end;
  }
  return out;
}

}  // namespace fuzz
