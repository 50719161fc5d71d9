#include "gen/format.h"

#include <charconv>
#include <stdexcept>

namespace gen::detail {

void format_to(std::string& out, std::string_view fmt, std::initializer_list<Arg> args) {
  const Arg* next = args.begin();
  const char* p = fmt.data();
  const char* end = p + fmt.size();
  while (p != end) {
    const char* run = p;
    while (p != end && *p != '%') ++p;
    out.append(run, static_cast<std::size_t>(p - run));
    if (p == end) break;
    std::size_t width = 0;
    if (++p != end && *p == '0')
      for (++p; p != end && *p >= '0' && *p <= '9'; ++p) width = width * 10 + (*p - '0');
    if (p == end) throw std::logic_error("format: dangling %");
    char conversion = *p++;
    if (conversion == '%') {
      out += '%';
      continue;
    }
    if (next == args.end()) throw std::logic_error("format: too few arguments");
    if (conversion == 's') {
      out += next->text;
    } else if (conversion == 'u') {
      char digits[24];
      std::size_t n = std::to_chars(digits, digits + sizeof digits, next->number).ptr - digits;
      if (n < width) out.append(width - n, '0');
      out.append(digits, n);
    } else {
      throw std::logic_error("format: unknown conversion");
    }
    ++next;
  }
  if (next != args.end()) throw std::logic_error("format: too many arguments");
}

std::string format(std::string_view fmt, std::initializer_list<Arg> args) {
  std::string out;
  std::size_t size = fmt.size();
  for (const Arg& a : args) size += a.text.size() + 20;
  out.reserve(size);
  format_to(out, fmt, args);
  return out;
}

}  // namespace gen::detail
