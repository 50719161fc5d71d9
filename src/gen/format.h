// printf-style formatting with the two conversions the generators use: %s
// (any text) and %u (a non-negative number; %02u and %04u pad with zeros).
#pragma once

#include <algorithm>
#include <charconv>
#include <concepts>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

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

// Copies the first and the last `w` of the `n` characters at `p` to `out`:
// all of them where n is at most twice `w`.
template <std::size_t w>
inline void copy_ends(char* out, const char* p, std::size_t n) {
  std::memcpy(out, p, w);
  std::memcpy(out + n - w, p + n - w, w);
}

// Copies `text` to `out`, which has room for it; returns the end of the copy.
// Most texts are names and pieces of a line, at most 16 characters: two
// moves copy them for less than a call of memcpy.
inline char* copy(char* out, std::string_view text) {
  const char* p = text.data();
  const std::size_t n = text.size();
  if (n > 16) std::memcpy(out, p, n);
  else if (n >= 8) copy_ends<8>(out, p, n);
  else if (n >= 4) copy_ends<4>(out, p, n);
  else if (n >= 2) copy_ends<2>(out, p, n);
  else if (n == 1) *out = *p;
  return out + n;
}

// The most characters a %u conversion writes: the digits of the largest
// number, which is also the widest padding allowed.
constexpr std::size_t max_number_width = 20;

// One conversion of a format: its character ('s', 'u' or '%'), the zeros a
// number is padded to, and where the conversion ends in the format.
struct Conversion {
  char kind;
  std::size_t width;
  std::size_t end;
};

// The conversion whose "%" is fmt[at]. Shared by the formats read at run time
// and those split at compile time, where a throw is a compile error.
constexpr Conversion conversion_at(std::string_view fmt, std::size_t at) {
  std::size_t p = at + 1, width = 0;
  if (p != fmt.size() && fmt[p] == '0')
    for (++p; p != fmt.size() && fmt[p] >= '0' && fmt[p] <= '9'; ++p) width = width * 10 + (fmt[p] - '0');
  if (p == fmt.size()) throw std::logic_error("format: dangling %");
  const char kind = fmt[p];
  if (kind != 's' && kind != 'u' && kind != '%') throw std::logic_error("format: unknown conversion");
  if (kind == 'u' && width > max_number_width) throw std::logic_error("format: padding too wide");
  return {kind, width, p + 1};
}

char* write_padded(char* out, unsigned long long number, std::size_t width);
// Writes `number` in decimal, padded with zeros to `width` digits, at `out`,
// which has room for max_number_width characters.
inline char* write_number(char* out, unsigned long long number, std::size_t width) {
  if (width == 0) return std::to_chars(out, out + max_number_width, number).ptr;
  return write_padded(out, number, width);
}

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

// A text argument of a Format that writes itself, so that a list (names
// joined by ", ", say) needs no string of its own: size() is at least the
// length of the text, write(out) writes it at `out` and returns its end.
template <class T>
concept SelfWriting = requires(const T& text, char* out) {
  { text.size() } -> std::convertible_to<std::size_t>;
  { text.write(out) } -> std::same_as<char*>;
};

// The texts of `count` items joined by `separator`, as a text argument of a
// Format: item(i) makes the i-th, a SelfWriting.
template <class Item>
struct Joined {
  std::size_t count;
  std::string_view separator;
  Item item;

  std::size_t size() const {
    std::size_t size = count * separator.size();
    for (std::size_t i = 0; i < count; ++i) size += item(i).size();
    return size;
  }
  char* write(char* out) const {
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) out = detail::copy(out, separator);
      out = item(i).write(out);
    }
    return out;
  }
};

template <class Item>
Joined<Item> joined(std::size_t count, std::string_view separator, Item item) {
  return {count, separator, std::move(item)};
}

// A format split at compile time into its literal pieces and conversions, so
// that writing it copies pieces of known length instead of reading the
// format. `Numbers` says, per argument, whether it is a number (for %u) or a
// text (for %s); a mismatch, a malformed format and "%%" (a line with a "%"
// is written as a text) do not compile.
template <bool... Numbers>
class Format {
 public:
  consteval Format(const char* text) : text_(text) {
    constexpr bool numbers[] = {Numbers..., false};
    std::size_t k = 0;
    for (std::size_t at = 0; at < text_.size(); ++at) {
      if (text_[at] != '%') continue;
      const detail::Conversion conv = detail::conversion_at(text_, at);
      if (conv.kind == '%') throw std::logic_error("Format: %% in a line");
      if (k == sizeof...(Numbers)) throw std::logic_error("Format: too few arguments");
      if ((conv.kind == 'u') != numbers[k]) throw std::logic_error("Format: wrong argument");
      pieces_[k++] = {at, conv.end, conv.width};
      at = conv.end - 1;
    }
    if (k != sizeof...(Numbers)) throw std::logic_error("Format: too many arguments");
  }

  // At least the size of the text formatted with `args`.
  template <class... Args>
  std::size_t bound(const Args&... args) const {
    return (text_.size() + ... + size_bound(args));
  }
  // Writes the text formatted with `args` at `out`, which has room for
  // bound(args...) characters; returns the end of what it wrote.
  template <class... Args>
  char* write(char* out, const Args&... args) const {
    return write_pieces(out, std::index_sequence_for<Args...>{}, args...);
  }

 private:
  // A conversion: where it starts and ends in the text, the padding of a number.
  struct Piece {
    std::size_t start = 0, end = 0, width = 0;
  };

  // The literal text before conversion `k`, or after the last one.
  constexpr std::string_view literal(std::size_t k) const {
    const std::size_t from = k == 0 ? 0 : pieces_[k - 1].end;
    return {text_.data() + from, (k == sizeof...(Numbers) ? text_.size() : pieces_[k].start) - from};
  }
  template <std::size_t... K, class... Args>
  char* write_pieces(char* out, std::index_sequence<K...>, const Args&... args) const {
    ((out = put(detail::copy(out, literal(K)), args, pieces_[K].width)), ...);
    return detail::copy(out, literal(sizeof...(Numbers)));
  }

  template <class T>
  static std::size_t size_bound(const T& arg) {
    if constexpr (std::integral<T>) return detail::max_number_width;
    else if constexpr (SelfWriting<T>) return arg.size();
    else return std::string_view(arg).size();
  }
  template <class T>
  static char* put(char* out, const T& arg, std::size_t width) {
    if constexpr (std::integral<T>) return detail::write_number(out, arg, width);
    else if constexpr (SelfWriting<T>) return arg.write(out);
    else return detail::copy(out, arg);
  }

  std::string_view text_;
  Piece pieces_[sizeof...(Numbers) + 1] = {};  // one more, so that none is of size 0
};

// The Format for arguments of the types `Args`.
template <class... Args>
using FormatOf = Format<std::integral<Args>...>;

// Appends the text that `fmt` formats with `args` to `out`. A short text is
// formatted on the stack first: its bound counts the widest number for each
// %u, for which a short name like "select_3" would take a heap block.
template <class... Args>
void append(std::string& out, FormatOf<Args...> fmt, const Args&... args) {
  const std::size_t bound = fmt.bound(args...);
  if (char small[128]; bound <= sizeof small) {
    out.append(small, fmt.write(small, args...));
    return;
  }
  const std::size_t old = out.size();
  out.resize(old + bound);
  out.resize(static_cast<std::size_t>(fmt.write(out.data() + old, args...) - out.data()));
}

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
