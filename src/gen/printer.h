// The indenting printer every back end writes through: lines at the current
// indentation, kept in one buffer and handed to a sink in big pieces.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gen/format.h"

namespace gen {

class Printer {
 public:
  // Receives the printed text, piece by piece, in order.
  using Sink = std::function<void(std::string_view)>;

  explicit Printer(Sink sink);
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  void inc_indent() { indent_ += 2; }
  void dec_indent() { indent_ -= 2; }
  std::string make_indent() const { return std::string(indent_, ' '); }
  void print_indent();
  void indent(std::string_view text);          // blanks, text, no line end
  void indent_endline(std::string_view text) { put_line(text); }  // blanks, text, line end
  void output(std::string_view line) { put_line(line); }  // indent_endline of a formatted line
  // The line `fmt` formatted with `args` (the format is split at compile
  // time), without building the text first.
  template <class... Args>
  void output(FormatOf<Args...> fmt, const Args&... args) {
    char* out = fmt.write(line_room(fmt.bound(args...)), args...);
    *out++ = '\n';
    commit(out);
  }
  void output_lines(const std::vector<std::string>& lines);
  void print(std::string_view line);  // text and line end, no indentation; flushed
  void write(std::string_view text) { put(text); }  // raw text
  // Room for `n` more characters of raw text, for a writer that fills it in
  // place and then hands the end of what it wrote to `advance`.
  char* reserve(std::size_t n) { return room(n); }
  void advance(char* end) { commit(end); }
  // Hands what the printer holds to the sink. The printer does so by itself
  // when it holds enough and after `print`; the run flow does so at the end of
  // each output and before a back end reads the next statement, which is why
  // it costs one check when nothing is pending.
  void flush() {
    if (end_ != data_.get()) hand_over();
  }
  template <class F>
  void indented(F&& action) {
    inc_indent();
    action();
    dec_indent();
  }

 private:
  // How much pending text the printer hands over at once.
  static constexpr std::size_t flush_size = 1 << 16;

  // The place for `n` more characters, at the end of the pending text.
  char* room(std::size_t n) {
    if (static_cast<std::size_t>(limit_ - end_) < n) make_room(n);
    return end_;
  }
  // Keeps what was written up to `end`; flushes once there is enough.
  void commit(char* end) {
    end_ = end;
    if (end_ >= flush_at_) hand_over();
  }
  void make_room(std::size_t n);
  void allocate(std::size_t capacity);
  void hand_over();
  // Lines are rarely indented deeper than this: their blanks are written as
  // a block of this size, which costs less than a fill of the exact size.
  static constexpr std::size_t usual_indent = 32;
  // Room for a line of `n` characters and its line end after the
  // indentation, which it writes; returns where the line's text goes.
  char* line_room(std::size_t n) {
    char* out = room(usual_indent + indent_ + n + 1);
    if (indent_ > usual_indent) [[unlikely]]
      return put_indent(out);
    std::memset(out, ' ', usual_indent);
    return out + indent_;
  }
  char* put_indent(char* out) const;
  void put(std::string_view text) {
    if (text.size() >= flush_size) return put_whole(text);  // a whole document, say: not copied
    commit(detail::copy(room(text.size()), text));
  }
  void put_whole(std::string_view text);
  void put_line(std::string_view text) {
    char* out = detail::copy(line_room(text.size()), text);
    *out++ = '\n';
    commit(out);
  }

  Sink sink_;
  std::size_t indent_ = 0;
  // The pending text, kept in big pieces because a hand-over per line would
  // cost more than the formatting. Writers fill it in place: they ask for
  // room for a whole line or piece, which costs one check, then copy into it.
  std::unique_ptr<char[]> data_;
  char* end_ = nullptr;
  char* limit_ = nullptr;
  char* flush_at_ = nullptr;  // flush_size past the start: a commit there hands over
};

// The program's sink: standard output. A write that fails throws
// error::OutputFailure, so that no output ends short unnoticed.
void to_stdout(std::string_view text);
// Hands what standard output holds to the system; a failure throws
// error::OutputFailure.
void flush_stdout();

}  // namespace gen
