#include "sql/splitter.h"

#include <algorithm>
#include <cstring>

#include "base/chars.h"
#include "base/error.h"

namespace splitter {

namespace {

constexpr std::size_t chunk = 1 << 16;
constexpr std::string_view bom = "\xEF\xBB\xBF";
constexpr std::size_t npos = std::string::npos;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool is_space(char c) { return is_blank(c) || c == '\n'; }
using chars::is_ident_char;
using chars::is_letter;

// Whether `word` is `lower` in any case.
bool is_word(std::string_view word, std::string_view lower) {
  if (word.size() != lower.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (chars::to_lower(word[i]) != lower[i]) return false;
  return true;
}

// The first `c` in [p, end), or end.
const char* find_in(const char* p, const char* end, char c) {
  const void* hit = std::memchr(p, c, static_cast<std::size_t>(end - p));
  return hit ? static_cast<const char*>(hit) : end;
}

// Moves `at` over [p, end), a line end at a time. `after_cr` says whether
// the byte before p was a carriage return, and becomes whether the last byte
// passed is one: the line feed of such a pair ends no line of its own.
void pass(Place& at, bool& after_cr, const char* p, const char* end) {
  const char* cr = find_in(p, end, '\r');
  while (p < end) {
    const char* stop = std::min(find_in(p, end, '\n'), cr);
    at.column += static_cast<unsigned>(stop - p);
    if (stop == end) {
      after_cr = false;
      return;
    }
    if (!(*stop == '\n' && after_cr && stop == p)) {
      ++at.line;
      at.column = 1;
    }
    after_cr = *stop == '\r';
    p = stop + 1;
    if (stop == cr) cr = find_in(p, end, '\r');
  }
}

// The bytes that change the state of the scan of a statement's text: ";",
// quotes, the first bytes of comments, line ends (which the scan notes) and,
// in a trigger, the bytes of names, among which BEGIN, CASE and END nest.
// The scan passes the others with strcspn, many at a step.
constexpr const char* stops_in_statement = ";'\"`[-#/\n\r";
constexpr const char* stops_in_trigger =
    ";'\"`[-#/\n\rABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";

// What a construct left open at the end of the input is called in its
// fault, by its first character.
std::string_view never_closed(char opening) {
  switch (opening) {
    case '\'': return "the string literal is never closed";
    case '/': return "the comment \"/*\" is never closed";
    default: return "the quoted name is never closed";
  }
}
constexpr std::string_view body_never_closed = "the trigger body's BEGIN has no matching END";

// A cursor over one comment line (without its line end) that matches the
// pieces of the annotation forms.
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
  // A letter and then letters, digits, '_' and, with `dashes`, '-'.
  std::optional<std::string_view> identifier(bool dashes = false) {
    if (i >= line.size() || !is_letter(line[i])) return std::nullopt;
    std::size_t start = i;
    while (i < line.size() && (is_ident_char(line[i]) || (dashes && line[i] == '-'))) ++i;
    return line.substr(start, i - start);
  }
  bool at_end() const { return i == line.size(); }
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
  p.emplace_back(*key, rest.substr(c.i));
  return true;
}

// After the comment prefix: blanks, "@", a name; the rest of the line is ignored.
bool name_annotation(std::string_view rest, props::Props& p) {
  LineCursor c{rest};
  c.blanks();
  if (!c.literal("@")) return false;
  auto name = c.identifier();
  if (!name) return false;
  p.emplace_back("name", *name);
  return true;
}

// The operator suffixes aiosql glues to a name, longest first, and the
// commands of sqlc and PugSQL, with what they say about a query's rows; the
// ones not listed here say nothing.
struct RowMark {
  std::string_view mark;
  Rows rows;
};
constexpr std::string_view aiosql_suffixes[] = {"<!", "*!", "^", "$", "!", "#"};
constexpr RowMark row_marks[] = {
    {"^", Rows::One}, {"$", Rows::One}, {":one", Rows::One}, {":many", Rows::Many}};

Rows rows_of(std::string_view mark) {
  for (const RowMark& m : row_marks)
    if (m.mark == mark) return m.rows;
  return Rows::Unmarked;
}

// The other tools' annotations, alone in their comment: sqlc's "name:
// GetAuthor :one", aiosql's "name: get-author^" and PugSQL's ":name
// get-author :one", with blanks around.
bool tool_annotation(std::string_view rest, props::Props& p, Rows& rows) {
  LineCursor c{rest};
  c.blanks();
  bool pugsql = c.literal(":name");
  if (!pugsql && !c.literal("name:")) return false;
  std::size_t before = c.i;
  c.blanks();
  if (pugsql && c.i == before) return false;
  auto name = c.identifier(true);
  if (!name) return false;
  Rows marked = Rows::Unmarked;
  for (std::string_view suffix : aiosql_suffixes)
    if (c.literal(suffix)) {
      marked = rows_of(suffix);
      break;
    }
  c.blanks();
  std::size_t command = c.i;
  if (c.literal(":")) {
    if (!c.identifier()) return false;
    marked = rows_of(rest.substr(command, c.i - command));
    c.blanks();
  }
  if (!c.at_end()) return false;
  p.emplace_back("name", *name);
  rows = marked;
  return true;
}

}  // namespace

Place advance(Place from, std::string_view text) {
  bool after_cr = false;
  pass(from, after_cr, text.data(), text.data() + text.size());
  return from;
}

Splitter::Splitter(Reader read, std::string input_name, const error::Log& log)
    : read_(std::move(read)), log_(log), input_name_(std::move(input_name)) {}

bool Splitter::fill(std::size_t n) {
  while (filled_ - pos_ < n) {
    if (eof_) return false;
    if (pos_ > 0 && pos_ >= filled_ / 2) {
      here();
      std::memmove(buf_.data(), buf_.data() + pos_, filled_ - pos_);
      filled_ -= pos_;
      pos_ = counted_ = 0;
    }
    // The buffer only grows, so that its bytes are cleared once, not per read.
    if (buf_.size() - filled_ < chunk) buf_.resize(filled_ + chunk);
    std::size_t got = read_(buf_.data() + filled_, chunk);
    filled_ += got;
    buf_[filled_] = '\0';
    if (got == 0) eof_ = true;  // end of input or a read error: both end the input
  }
  return true;
}

std::size_t Splitter::find(char c, std::size_t from) {
  for (;;) {
    std::size_t avail = filled_ - pos_;
    if (from < avail) {
      const void* hit = std::memchr(buf_.data() + pos_ + from, c, avail - from);
      if (hit) return static_cast<const char*>(hit) - (buf_.data() + pos_);
      from = avail;
    }
    if (!have(avail + 1)) return npos;
  }
}

std::size_t Splitter::find_any(const char* stops, std::size_t from) {
  for (;;) {
    std::size_t avail = filled_ - pos_;
    // The NUL after the input read so far stops strcspn there at the
    // latest; a NUL of the input itself is passed like any other byte.
    const char* p = buf_.data() + pos_;
    from += std::strcspn(p + from, stops);
    if (from < avail && p[from] == '\0') {
      ++from;
      continue;
    }
    if (from < avail) return from;
    if (!have(avail + 1)) return npos;
  }
}

std::size_t Splitter::find(std::string_view s, std::size_t from) {
  for (;;) {
    std::size_t i = find(s[0], from);
    if (i == npos) return i;
    if (!have(i + s.size())) return npos;
    if (view(i, s.size()) == s) return i;
    from = i + 1;
  }
}

void Splitter::consume(std::size_t n) { pos_ += n; }

void Splitter::consume_line(std::size_t n) {
  if (counted_ == pos_ && !counted_after_cr_ && at(n - 1) != '\r') {
    if (at(n - 1) == '\n')
      counted_place_ = {counted_place_.line + 1, 1};
    else
      counted_place_.column += static_cast<unsigned>(n);
    counted_ += n;
  }
  pos_ += n;
}

Place Splitter::here() {
  if (counted_ == pos_) return counted_place_;
  pass(counted_place_, counted_after_cr_, buf_.data() + counted_, buf_.data() + pos_);
  counted_ = pos_;
  return counted_place_;
}

bool Splitter::comment_prefix_here() {
  if (!have(1)) return false;
  if (at(0) == '#') return true;
  return have(2) && ((at(0) == '-' && at(1) == '-') || (at(0) == '/' && at(1) == '/'));
}

std::size_t Splitter::line_end(std::size_t from) { return find_any("\n\r", from); }

std::size_t Splitter::closing_quote(std::size_t open) {
  char close = at(open) == '[' ? ']' : at(open);
  bool doubled = close != ']';  // a doubled quote stands for itself
  for (std::size_t from = open + 1;;) {
    std::size_t q = find(close, from);
    if (q == npos || !doubled || !have(q + 2) || at(q + 1) != close) return q;
    from = q + 2;
  }
}

template <class Class>
std::size_t Splitter::skip(std::size_t from, Class in_class) {
  for (;;) {
    // The NUL after the input read so far is of no class.
    const char* p = buf_.data() + pos_;
    while (in_class(p[from])) ++from;
    if (from < filled_ - pos_ || !have(from + 1)) return from;
  }
}

bool Splitter::at_trigger_start() {
  std::size_t i = 0;
  auto word = [&] {
    std::size_t start = skip(i, is_space);
    i = skip(start, is_ident_char);
    return view(start, i - start);
  };
  if (!is_word(word(), "create")) return false;
  std::string_view w = word();
  if (is_word(w, "temp") || is_word(w, "temporary")) w = word();
  return is_word(w, "trigger");
}

Splitter::Extent Splitter::statement_extent() {
  // Most statements are decided by their first letter, without a call.
  const bool trigger = chars::to_lower(at(0)) == 'c' && at_trigger_start();
  const char* stops = trigger ? stops_in_trigger : stops_in_statement;
  int depth = 0;         // BEGIN and CASE of a trigger body not yet closed by END
  std::size_t body = 0;  // where the body's BEGIN is
  bool one_line = true;  // no line end, quote or comment passed
  std::size_t i = 0;
  for (;;) {
    i = find_any(stops, i);
    if (i == npos) {
      if (depth > 0) return Extent::left_open(body, body_never_closed);
      return Extent::ending(filled_ - pos_, false, one_line);
    }
    char c = at(i);
    std::size_t comment = npos;  // where the text of a line comment starts
    switch (c) {
      case ';':
        if (depth == 0) return Extent::ending(i, true, one_line);
        ++i;
        break;
      case '\n':
      case '\r':
        one_line = false;
        ++i;
        break;
      case '\'':
      case '"':
      case '`':
      case '[': {
        std::size_t close = closing_quote(i);
        if (close == npos) return Extent::left_open(i, never_closed(c));
        i = close + 1;
        one_line = false;
        break;
      }
      case '#':
        comment = i + 1;
        break;
      case '-':
      case '/':
        if (have(i + 2) && at(i + 1) == c) {
          comment = i + 2;
        } else if (c == '/' && have(i + 2) && at(i + 1) == '*') {
          std::size_t close = find("*/", i + 2);
          if (close == npos) return Extent::left_open(i, never_closed(c));
          i = close + 2;
          one_line = false;
        } else {
          ++i;
        }
        break;
      default: {  // a name, in a trigger
        std::size_t start = i;
        i = skip(i, is_ident_char);
        std::string_view name = view(start, i - start);
        if (is_word(name, "begin")) {
          if (depth++ == 0) body = start;
        } else if (depth > 0 && is_word(name, "case")) {
          ++depth;
        } else if (depth > 0 && is_word(name, "end")) {
          --depth;
        }
      }
    }
    if (comment != npos) {
      one_line = false;
      std::size_t end = line_end(comment);
      i = end == npos ? filled_ - pos_ : end;
    }
  }
}

void Splitter::skip_line_comment(std::size_t prefix, props::Props& p, Rows& rows) {
  std::size_t end = line_end(prefix);
  if (end == npos) {
    // The last line has no line end, so it cannot be an annotation.
    consume(filled_ - pos_);
    return;
  }
  // The carriage return of a carriage return and line feed pair stays in the
  // line, where a key annotation's value keeps it.
  if (at(end) == '\r' && have(end + 2) && at(end + 1) == '\n') ++end;
  std::string_view rest = view(prefix, end - prefix);
  if (!key_annotation(rest, p) && !name_annotation(rest, p)) tool_annotation(rest, p, rows);
  consume_line(end + 1);
}

void Splitter::ignore_rest(const std::string& reason) {
  log_(input_name_ + ":" + std::to_string(here().line) +
       ":1: error: the rest of the input is ignored: " + reason);
  ended_ = ignored_ = true;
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
    // A byte-order mark takes no column.
    if (have(bom.size()) && view(0, bom.size()) == bom) pos_ = counted_ = bom.size();
  }
  props::Props& p = piece.props;  // the annotations so far, in reading order
  p.clear();
  Rows rows = Rows::Unmarked;
  while (have(1)) {
    char c = at(0);
    if (is_letter(c)) {
      return statement(piece, rows);
    } else if (is_space(c)) {
      consume_line(1);
    } else if (c == ';') {
      // An empty statement, skipped with the annotations before it.
      consume_line(1);
      p.clear();
      rows = Rows::Unmarked;
    } else if (comment_prefix_here()) {
      skip_line_comment(c == '#' ? 1 : 2, p, rows);
    } else if (c == '/' && have(2) && at(1) == '*') {
      std::size_t close = find("*/", 2);
      if (close == npos) {
        ignore_rest("the comment \"/*\" is never closed");
        return false;
      }
      tool_annotation(view(2, close - 2), p, rows);
      consume(close + 2);
    } else {
      ignore_rest("a statement must start with a letter, not " + error::quote(std::string(1, c)));
      return false;
    }
  }
  ended_ = true;
  return false;
}

bool Splitter::statement(Piece& piece, Rows rows) {
  piece.start = here();
  piece.fault.reset();
  Extent e = statement_extent();
  if (e.open != npos) {
    // Read as it would be if quotes, comments and trigger bodies did not
    // count: up to its first ";".
    piece.fault = Fault{advance(piece.start, view(0, e.open)), std::string(e.never_closed)};
    std::size_t semi = find(';', 1);
    e = semi == npos ? Extent::ending(filled_ - pos_, false, false) : Extent::ending(semi, true, false);
  }
  std::size_t length = e.end;
  // Without its ";", the last statement ends at its last character but blanks.
  if (!e.at_semicolon)
    while (is_space(at(length - 1))) --length;
  if (length == 1) {
    ignore_rest(std::string("a statement needs at least two characters") +
                (e.at_semicolon ? " before its \";\"" : ""));
    return false;
  }
  piece.text.assign(buf_, pos_, length);
  props::order(piece.props);
  piece.rows = rows;
  std::size_t n = e.end + (e.at_semicolon ? 1 : 0);
  if (e.one_line)
    consume_line(n);
  else
    consume(n);
  return true;
}

}  // namespace splitter
