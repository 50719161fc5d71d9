// How SQL names (tables, columns, aliases) match: as in SQLite, ASCII letters
// match whatever their case, quoted or not; a name keeps its spelling. Every
// lookup by name goes through these, so they fold case on the fly instead of
// allocating a folded copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <string_view>

#include "base/chars.h"

namespace names {

namespace detail {

// The bits in which the `n` (4 to 16) bytes at `a` and `b` differ, folded
// together: two overlapping loads a side.
inline std::uint64_t differing_bits(const char* a, const char* b, std::size_t n) {
  auto differ = [&](auto word) -> std::uint64_t {
    decltype(word) a0, a1, b0, b1;
    const std::size_t w = sizeof word;
    std::memcpy(&a0, a, w), std::memcpy(&a1, a + n - w, w);
    std::memcpy(&b0, b, w), std::memcpy(&b1, b + n - w, w);
    return (a0 ^ b0) | (a1 ^ b1);
  };
  return n <= 8 ? differ(std::uint32_t{}) : differ(std::uint64_t{});
}

// The one bit in which the two cases of an ASCII letter differ, in every byte.
constexpr std::uint64_t case_bits = 0x2020202020202020u;

// Whether two bytes are alike or one ASCII letter in its two cases: tested
// with few registers, so that a scan for a name saves none to compare.
constexpr bool same_letter(char x, char y) {
  if (x == y) return true;
  const auto lower = static_cast<unsigned char>(x | 0x20);
  return (x ^ y) == 0x20 && lower >= 'a' && lower <= 'z';
}

}  // namespace detail

constexpr bool equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Most names that match are spelt alike, and most that do not differ in
  // more than case: a few word comparisons tell them apart.
  if (!std::is_constant_evaluated() && a.size() >= 4 && a.size() <= 16) {
    std::uint64_t differ = detail::differing_bits(a.data(), b.data(), a.size());
    if (differ == 0) return true;
    if (differ & ~detail::case_bits) return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!detail::same_letter(a[i], b[i])) return false;
  return true;
}

namespace detail {

// The `n` (0 to 16) bytes at `p` in two words, which overlap or repeat bytes
// where `n` is short of 16, with the case bit of every byte set: names that
// match give the same words.
inline void folded_words(const char* p, std::size_t n, std::uint64_t& lo, std::uint64_t& hi) {
  if (n >= 8) {
    std::memcpy(&lo, p, 8), std::memcpy(&hi, p + n - 8, 8);
  } else if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, p, 4), std::memcpy(&b, p + n - 4, 4);
    lo = a, hi = b;
  } else {
    auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
    lo = n == 0 ? 0 : byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16;
    hi = 0;
  }
  lo |= case_bits, hi |= case_bits;
}

}  // namespace detail

// Equal names hash alike. Most names are short: up to 16 bytes, two words
// mixed; longer ones FNV-1a over the lower-case bytes.
constexpr std::size_t hash(std::string_view s) {
  if (!std::is_constant_evaluated() && s.size() <= 16) {
    std::uint64_t lo, hi;
    detail::folded_words(s.data(), s.size(), lo, hi);
    std::uint64_t h = (lo * 0x9e3779b97f4a7c15u ^ hi ^ s.size()) * 0xc2b2ae3d27d4eb4fu;
    return static_cast<std::size_t>(h ^ h >> 29);
  }
  std::uint64_t h = 14695981039346656037u;
  for (char c : s) h = (h ^ static_cast<unsigned char>(chars::to_lower(c))) * 1099511628211u;
  return static_cast<std::size_t>(h);
}

// For unordered containers keyed by name.
struct Hash {
  std::size_t operator()(std::string_view s) const { return hash(s); }
};
struct Equal {
  bool operator()(std::string_view a, std::string_view b) const { return equal(a, b); }
};

}  // namespace names
