#include "gen/format.h"

#include <stdexcept>

namespace gen::detail {

std::string format(std::string_view fmt, std::initializer_list<Arg> args) {
  std::string out;
  out.reserve(fmt.size() + 32);
  const Arg* next = args.begin();
  for (std::size_t i = 0; i < fmt.size(); ++i) {
    char c = fmt[i];
    if (c != '%') {
      out += c;
      continue;
    }
    std::size_t width = 0;
    ++i;
    if (i < fmt.size() && fmt[i] == '0') {
      ++i;
      while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') width = width * 10 + (fmt[i++] - '0');
    }
    if (i >= fmt.size()) throw std::logic_error("format: dangling %");
    if (fmt[i] == '%') {
      out += '%';
      continue;
    }
    if (next == args.end()) throw std::logic_error("format: too few arguments");
    if (fmt[i] == 's') {
      out += next->text;
    } else if (fmt[i] == 'u') {
      std::string digits = std::to_string(next->number);
      if (digits.size() < width) out.append(width - digits.size(), '0');
      out += digits;
    } else {
      throw std::logic_error("format: unknown conversion");
    }
    ++next;
  }
  if (next != args.end()) throw std::logic_error("format: too many arguments");
  return out;
}

}  // namespace gen::detail
