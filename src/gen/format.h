// printf-style formatting with the two conversions the generators use: %s
// (any text) and %u (a non-negative number; %02u and %04u pad with zeros).
#pragma once

#include <algorithm>
#include <concepts>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

namespace gen {

namespace detail {

// Views the caller's text: arguments live until the end of the full
// expression that calls format().
struct Arg {
  std::string_view text;          // for %s
  unsigned long long number = 0;  // for %u
};

inline Arg arg(std::string_view s) { return Arg{s, 0}; }
inline Arg arg(const std::string& s) { return Arg{s, 0}; }
inline Arg arg(const char* s) { return Arg{s, 0}; }
template <std::unsigned_integral N>
Arg arg(N n) { return Arg{{}, n}; }
template <std::signed_integral N>
Arg arg(N n) { return Arg{{}, static_cast<unsigned long long>(n)}; }

// Copies `text` to `out`, which has room for it; returns the end of the copy.
inline char* copy(char* out, std::string_view text) {
  // std::copy, unlike memcpy, takes the null data of an empty view.
  return std::copy(text.begin(), text.end(), out);
}

// The most characters a %u conversion writes: the digits of the largest
// number, which is also the widest padding allowed.
constexpr std::size_t max_number_width = 20;

// At least the size of the formatted text, computed without reading `fmt`.
inline std::size_t format_bound(std::string_view fmt, std::initializer_list<Arg> args) {
  std::size_t size = fmt.size();
  for (const Arg& a : args) size += a.text.size() + max_number_width;
  return size;
}
// Writes the formatted text at `out`, which has room for format_bound
// characters; returns the end of what it wrote.
char* format_into(char* out, std::string_view fmt, std::initializer_list<Arg> args);
std::string format(std::string_view fmt, std::initializer_list<Arg> args);
void format_append(std::string& out, std::string_view fmt, std::initializer_list<Arg> args);

}  // namespace detail

// format("%s_%u", "select", 3) == "select_3". A conversion without an
// argument left, an argument without a conversion, or a padding wider than
// max_number_width is a programming error.
template <class... Args>
std::string format(std::string_view fmt, const Args&... args) {
  return detail::format(fmt, {detail::arg(args)...});
}

// format(fmt, args...) appended to `out`.
template <class... Args>
void format_append(std::string& out, std::string_view fmt, const Args&... args) {
  detail::format_append(out, fmt, {detail::arg(args)...});
}

}  // namespace gen
