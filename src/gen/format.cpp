#include "gen/format.h"

#include <charconv>
#include <cstring>
#include <stdexcept>

namespace gen::detail {

namespace {

// Writes `number` in decimal, padded with zeros to `width` digits.
char* write_number(char* out, unsigned long long number, std::size_t width) {
  char digits[max_number_width];
  std::size_t n = std::to_chars(digits, digits + sizeof digits, number).ptr - digits;
  if (n < width) {
    std::memset(out, '0', width - n);
    out += width - n;
  }
  return copy(out, {digits, n});
}

}  // namespace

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
    std::size_t width = 0;
    if (++p != end && *p == '0')
      for (++p; p != end && *p >= '0' && *p <= '9'; ++p) width = width * 10 + (*p - '0');
    if (p == end) throw std::logic_error("format: dangling %");
    char conversion = *p++;
    if (conversion == '%') {
      *out++ = '%';
      continue;
    }
    if (next == args.end()) throw std::logic_error("format: too few arguments");
    if (conversion == 's') {
      out = copy(out, next->text);
    } else if (conversion == 'u') {
      if (width > max_number_width) throw std::logic_error("format: padding too wide");
      out = write_number(out, next->number, width);
    } else {
      throw std::logic_error("format: unknown conversion");
    }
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
