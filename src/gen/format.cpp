#include "gen/format.h"

#include <charconv>
#include <stdexcept>

namespace gen::detail {

void format_to(std::string& out, std::string_view fmt, std::initializer_list<Arg> args) {
  std::size_t size = out.size() + fmt.size();
  for (const Arg& a : args) size += a.text.size() + 20;
  out.reserve(size);
  const Arg* next = args.begin();
  for (std::size_t i = 0; i < fmt.size(); ++i) {
    std::size_t percent = fmt.find('%', i);
    if (percent == std::string_view::npos) {
      out.append(fmt.substr(i));
      break;
    }
    out.append(fmt.substr(i, percent - i));
    i = percent;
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
  format_to(out, fmt, args);
  return out;
}

}  // namespace gen::detail
