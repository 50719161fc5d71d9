// The statement splitter: cuts an input into statement texts, each with the
// properties its annotation comments give it and where it starts, reading
// the input as it goes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "stmt/props.h"

namespace splitter {

// A place in an input: line and column (in bytes), both counted from 1. A
// line ends at a line feed, at a carriage return, or at both in that order.
struct Place {
  unsigned line = 1;
  unsigned column = 1;
  bool operator==(const Place&) const = default;
};

// Where `text` ends when it is read from `from`; `text` does not start with
// the line feed of a carriage return and line feed pair.
Place advance(Place from, std::string_view text);

// How many rows another tool's annotation says a query returns.
enum class Rows { Unmarked, One, Many };

// A quote, bracketed comment or trigger body still open at the end of the
// input. The statement it opened in is not to be parsed; its text ends at
// its first ";", and splitting goes on after that.
struct Fault {
  Place at;             // where it opens
  std::string message;  // what is never closed, in plain words
  bool operator==(const Fault&) const = default;
};

// One statement's text (up to, not including, its ";"), its properties and
// where it starts.
struct Piece {
  std::string text;
  props::Props props;
  Rows rows = Rows::Unmarked;
  Place start;
  std::optional<Fault> fault;
};

// Reads up to `n` bytes of the input into `into` and returns how many it
// read; 0 at the end of the input (or on a read error, which ends it too).
using Reader = std::function<std::size_t(char* into, std::size_t n)>;

class Splitter {
 public:
  // `input_name` names the input in diagnostics, which go to `log`; `log`
  // must outlive the splitter.
  Splitter(Reader read, std::string input_name, const error::Log& log);

  // The next statement piece, or nothing once the input is exhausted or no
  // statement can start at the current position. In the latter case, when
  // anything but blanks and comments remains, one line on standard error
  // says that the rest of the input is ignored and from which line.
  std::optional<Piece> next();
  // The same into `piece`, whose text keeps its memory; false where next()
  // gives nothing.
  bool read(Piece& piece);
  // Whether the splitter ended before the end of the input (and said so).
  bool ignored_rest() const { return ignored_; }

 private:
  // Where the text of the statement at the current position ends, as an
  // offset from there, whether a ";" ends it and whether the text surely
  // holds no line end; or, for a statement left open at the end of the
  // input, where the open construct starts.
  struct Extent {
    std::size_t end = 0;
    bool at_semicolon = false;
    bool one_line = false;
    std::size_t open = std::string::npos;
    std::string_view never_closed;  // what is open, as its fault says
    static Extent ending(std::size_t end, bool at_semicolon, bool one_line) {
      return {end, at_semicolon, one_line, std::string::npos, {}};
    }
    static Extent left_open(std::size_t open, std::string_view what) {
      return {0, false, false, open, what};
    }
  };
  // The piece of the statement at the current position, which is a letter,
  // with the annotations read before it, in reading order, in piece.props;
  // false when it is too short to be one.
  bool statement(Piece& piece, Rows rows);
  Extent statement_extent();
  // Whether the statement at the current position, which starts with a C,
  // is CREATE [TEMP|TEMPORARY] TRIGGER, whose BEGIN ... END body holds ";"
  // that do not end it.
  bool at_trigger_start();
  // The offset of the quote that closes the one at `open`, or npos.
  std::size_t closing_quote(std::size_t open);
  // The offset of the next line feed or carriage return at or after `from`,
  // or npos.
  std::size_t line_end(std::size_t from);

  // Makes at least `n` bytes past the current position available; false
  // when the input ends first.
  bool have(std::size_t n) { return filled_ - pos_ >= n || fill(n); }
  bool fill(std::size_t n);
  // Offset from the current position of the first `c` at or after `from`,
  // reading as far as needed; npos when the input ends first.
  std::size_t find(char c, std::size_t from);
  std::size_t find(std::string_view s, std::size_t from);
  // The same for the first byte of `stops` (no NUL among them).
  std::size_t find_any(const char* stops, std::size_t from);
  // Offset of the first byte at or after `from` that is not `in_class`
  // (which the NUL is not), or of the end of the input.
  template <class Class>
  std::size_t skip(std::size_t from, Class in_class);
  char at(std::size_t i) const { return buf_[pos_ + i]; }
  std::string_view view(std::size_t from, std::size_t n) const {
    return std::string_view(buf_).substr(pos_ + from, n);
  }
  void consume(std::size_t n);
  // The same for `n` bytes of which none ends a line but the last line end
  // (a line feed, or a carriage return and line feed). Where the place is
  // counted up to the current position, it stays so, leaving here() nothing
  // to scan.
  void consume_line(std::size_t n);
  // The place of the current position; lines are counted only up to where
  // they are needed and where the buffer drops what was read.
  Place here();
  bool comment_prefix_here();
  void skip_line_comment(std::size_t prefix, props::Props& p, Rows& rows);
  void ignore_rest(const std::string& reason);

  Reader read_;
  const error::Log& log_;
  std::string input_name_;
  std::string buf_;
  std::size_t filled_ = 0;  // the input read into buf_ ends here, before a NUL
  std::size_t pos_ = 0;
  bool eof_ = false;
  bool ended_ = false;
  bool ignored_ = false;
  bool at_start_ = true;
  // The place of buf_[counted_], and whether the byte before it was a
  // carriage return (so that a line feed there ends no further line).
  Place counted_place_;
  bool counted_after_cr_ = false;
  std::size_t counted_ = 0;
};

}  // namespace splitter
