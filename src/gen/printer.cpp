#include "gen/printer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/error.h"

namespace gen {

Printer::Printer(Sink sink) : sink_(std::move(sink)) { allocate(2 * flush_size); }

// Flushes, and grows the buffer if `n` characters would still not fit.
void Printer::make_room(std::size_t n) {
  flush();
  if (static_cast<std::size_t>(limit_ - data_.get()) < n) allocate(n);
}

// An empty buffer of `capacity` characters.
void Printer::allocate(std::size_t capacity) {
  data_ = std::make_unique_for_overwrite<char[]>(capacity);
  end_ = data_.get();
  limit_ = end_ + capacity;
  flush_at_ = end_ + flush_size;
}

void Printer::hand_over() {
  sink_({data_.get(), static_cast<std::size_t>(end_ - data_.get())});
  end_ = data_.get();
}

char* Printer::put_indent(char* out) const {
  std::memset(out, ' ', indent_);
  return out + indent_;
}

void Printer::put_whole(std::string_view text) {
  flush();
  sink_(text);
}

void Printer::print_indent() { commit(put_indent(room(indent_))); }

void Printer::indent(std::string_view text) {
  print_indent();
  put(text);
}

void Printer::output_lines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) indent_endline(line);
}

void Printer::print(std::string_view line) {
  put(line);
  put("\n");
  flush();
}

void to_stdout(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
    throw error::OutputFailure(errno);
}

void flush_stdout() {
  if (std::fflush(stdout) != 0) throw error::OutputFailure(errno);
}

}  // namespace gen
