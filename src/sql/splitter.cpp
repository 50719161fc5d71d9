#include "sql/splitter.h"

#include <cstring>

#include "base/error.h"
#include "base/chars.h"

namespace splitter {

namespace {

constexpr std::size_t chunk = 1 << 16;
constexpr std::string_view bom = "\xEF\xBB\xBF";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
using chars::is_ident_char;
using chars::is_letter;

// A cursor over one comment line (without its line feed) that matches the
// pieces of the two annotation forms.
struct LineCursor {
  std::string_view line;
  std::size_t i = 0;

  void blanks() {
    while (i < line.size() && is_blank(line[i])) ++i;
  }
  bool literal(std::string_view s) {
    if (line.substr(i, s.size()) != s) return false;
    i += s.size();
    return true;
  }
  std::optional<std::string_view> identifier() {
    if (i >= line.size() || !is_letter(line[i])) return std::nullopt;
    std::size_t start = i;
    while (i < line.size() && is_ident_char(line[i])) ++i;
    return line.substr(start, i - start);
  }
};

// After the comment prefix: blanks, "[tamzo]", blanks, key, blanks, "=",
// blanks, value up to the line end (trailing blanks kept).
bool key_annotation(std::string_view rest, props::Props& p) {
  LineCursor c{rest};
  c.blanks();
  if (!c.literal("[tamzo]")) return false;
  std::size_t before = c.i;
  c.blanks();
  if (c.i == before) return false;
  auto key = c.identifier();
  if (!key) return false;
  c.blanks();
  if (!c.literal("=")) return false;
  c.blanks();
  p = props::set(std::move(p), std::string(*key), std::string(rest.substr(c.i)));
  return true;
}

// After the comment prefix: blanks, "@", a name; the rest of the line is ignored.
bool name_annotation(std::string_view rest, props::Props& p) {
  LineCursor c{rest};
  c.blanks();
  if (!c.literal("@")) return false;
  auto name = c.identifier();
  if (!name) return false;
  p = props::set(std::move(p), "name", std::string(*name));
  return true;
}

}  // namespace

Splitter::Splitter(Reader read, std::string input_name, const error::Log& log)
    : read_(std::move(read)), log_(log), input_name_(std::move(input_name)) {}

bool Splitter::have(std::size_t n) {
  while (buf_.size() - pos_ < n) {
    if (eof_) return false;
    if (pos_ > 0 && pos_ >= buf_.size() / 2) {
      count_lines();
      buf_.erase(0, pos_);
      pos_ = counted_ = 0;
    }
    std::size_t old = buf_.size();
    buf_.resize(old + chunk);
    std::size_t got = read_(buf_.data() + old, chunk);
    buf_.resize(old + got);
    if (got == 0) eof_ = true;  // end of input or a read error: both end the input
  }
  return true;
}

std::size_t Splitter::find(char c, std::size_t from) {
  for (;;) {
    std::size_t avail = buf_.size() - pos_;
    if (from < avail) {
      const void* hit = std::memchr(buf_.data() + pos_ + from, c, avail - from);
      if (hit) return static_cast<const char*>(hit) - (buf_.data() + pos_);
      from = avail;
    }
    if (!have(avail + 1)) return std::string::npos;
  }
}

std::size_t Splitter::find(std::string_view s, std::size_t from) {
  for (;;) {
    std::size_t i = find(s[0], from);
    if (i == std::string::npos) return i;
    if (!have(i + s.size())) return std::string::npos;
    if (std::string_view(buf_).substr(pos_ + i, s.size()) == s) return i;
    from = i + 1;
  }
}

void Splitter::consume(std::size_t n) { pos_ += n; }

void Splitter::count_lines() {
  const char* p = buf_.data() + counted_;
  const char* end = buf_.data() + pos_;
  while (const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
    ++line_;
    p = static_cast<const char*>(nl) + 1;
  }
  counted_ = pos_;
}

bool Splitter::comment_prefix_here() {
  if (!have(1)) return false;
  if (at(0) == '#') return true;
  return have(2) && ((at(0) == '-' && at(1) == '-') || (at(0) == '/' && at(1) == '/'));
}

void Splitter::ignore_rest(const std::string& reason) {
  count_lines();
  log_(input_name_ + ":" + std::to_string(line_) +
             ": the rest of the input is ignored: " + reason);
  ended_ = true;
}

std::optional<Piece> Splitter::next() {
  Piece piece;
  if (!read(piece)) return std::nullopt;
  return piece;
}

bool Splitter::read(Piece& piece) {
  if (ended_) return false;
  if (at_start_) {
    at_start_ = false;
    if (have(bom.size()) && std::string_view(buf_).substr(pos_, bom.size()) == bom) pos_ += bom.size();
  }
  props::Props p;
  while (have(1)) {
    char c = at(0);
    if (is_blank(c) || c == '\n') {
      consume(1);
    } else if (comment_prefix_here()) {
      std::size_t prefix = c == '#' ? 1 : 2;
      std::size_t nl = find('\n', prefix);
      if (nl != std::string::npos) {
        std::string_view rest = std::string_view(buf_).substr(pos_ + prefix, nl - prefix);
        if (!key_annotation(rest, p)) name_annotation(rest, p);
        consume(nl + 1);
      } else {
        // The last line has no line feed, so it cannot be an annotation.
        consume(buf_.size() - pos_);
      }
    } else if (c == '/' && have(2) && at(1) == '*') {
      std::size_t close = find("*/", 2);
      if (close == std::string::npos) {
        ignore_rest("the comment \"/*\" is never closed");
        return false;
      }
      consume(close + 2);
    } else if (is_letter(c)) {
      std::size_t semi = find(';', 1);
      if (semi == std::string::npos) {
        ignore_rest("the last statement has no terminating \";\"");
        return false;
      }
      if (semi == 1) {
        ignore_rest("a statement needs at least two characters before its \";\"");
        return false;
      }
      piece.text.assign(buf_, pos_, semi);
      piece.props = std::move(p);
      consume(semi + 1);
      return true;
    } else {
      ignore_rest("a statement must start with a letter, not " + error::quote(std::string(1, c)));
      return false;
    }
  }
  ended_ = true;
  return false;
}

}  // namespace splitter
