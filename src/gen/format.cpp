#include "gen/format.h"

#include <charconv>
#include <cstring>
#include <stdexcept>

namespace gen::detail {

char* write_padded(char* out, unsigned long long number, std::size_t width) {
  char digits[max_number_width];
  std::size_t n = std::to_chars(digits, digits + sizeof digits, number).ptr - digits;
  if (n < width) {
    std::memset(out, '0', width - n);
    out += width - n;
  }
  return copy(out, {digits, n});
}

char* format_into(char* out, std::string_view fmt, std::initializer_list<Arg> args) {
  const Arg* next = args.begin();
  const char* p = fmt.data();
  const char* end = p + fmt.size();
  while (p != end) {
    // The text between conversions is mostly a few characters: copied as it
    // is scanned, it costs less than a search and a copy call per piece.
    if (*p != '%') {
      *out++ = *p++;
      continue;
    }
    const Conversion conv = conversion_at(fmt, static_cast<std::size_t>(p - fmt.data()));
    p = fmt.data() + conv.end;
    if (conv.kind == '%') {
      *out++ = '%';
      continue;
    }
    if (next == args.end()) throw std::logic_error("format: too few arguments");
    out = conv.kind == 's' ? copy(out, next->text) : write_number(out, next->number, conv.width);
    ++next;
  }
  if (next != args.end()) throw std::logic_error("format: too many arguments");
  return out;
}

// The bound counts the widest number for every %u: a short text is
// formatted on the stack first, so that a name like "_3" does not take a
// heap block its string would not need.
constexpr std::size_t small_text = 128;

std::string format(std::string_view fmt, std::initializer_list<Arg> args) {
  if (char small[small_text]; format_bound(fmt, args) <= small_text)
    return std::string(small, format_into(small, fmt, args));
  std::string out;
  format_append(out, fmt, args);
  return out;
}

void format_append(std::string& out, std::string_view fmt, std::initializer_list<Arg> args) {
  std::size_t bound = format_bound(fmt, args);
  if (char small[small_text]; bound <= small_text) {
    out.append(small, static_cast<std::size_t>(format_into(small, fmt, args) - small));
    return;
  }
  std::size_t old = out.size();
  out.resize(old + bound);
  out.resize(static_cast<std::size_t>(format_into(out.data() + old, fmt, args) - out.data()));
}

}  // namespace gen::detail
