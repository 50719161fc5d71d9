// The statement splitter: cuts an input into statement texts, each with the
// properties its annotation comments give it, reading the input as it goes.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "driver/props.h"

namespace splitter {

// One statement's text (up to, not including, its ";") and its properties.
struct Piece {
  std::string text;
  props::Props props;
};

class Splitter {
 public:
  // `input` must stay open while the splitter is used; `input_name` names it
  // in diagnostics.
  Splitter(std::FILE* input, std::string input_name);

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

  std::FILE* input_;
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
