// The statement splitter: cuts an input into statement texts, each with the
// properties its annotation comments give it, reading the input as it goes.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "base/error.h"
#include "stmt/props.h"

namespace splitter {

// One statement's text (up to, not including, its ";") and its properties.
struct Piece {
  std::string text;
  props::Props props;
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

 private:
  // Makes at least `n` bytes past the current position available; false
  // when the input ends first.
  bool have(std::size_t n);
  // Offset from the current position of the first `c` at or after `from`,
  // reading as far as needed; npos when the input ends first.
  std::size_t find(char c, std::size_t from);
  std::size_t find(std::string_view s, std::size_t from);
  char at(std::size_t i) const { return buf_[pos_ + i]; }
  void consume(std::size_t n);
  // Brings line_ up to the current position.
  void count_lines();
  bool comment_prefix_here();
  void skip_line_comment();
  void ignore_rest(const std::string& reason);

  Reader read_;
  const error::Log& log_;
  std::string input_name_;
  std::string buf_;
  std::size_t pos_ = 0;
  bool eof_ = false;
  bool ended_ = false;
  bool at_start_ = true;
  // Input line at buf_[counted_]: lines are counted only when the buffer
  // drops what was read and when a diagnostic needs them.
  unsigned line_ = 1;
  std::size_t counted_ = 0;
};

}  // namespace splitter
