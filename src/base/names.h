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

// The `n` (4 to 16) bytes at `a` and `b` alike: two overlapping loads a side.
inline bool same_bytes(const char* a, const char* b, std::size_t n) {
  auto alike = [&](auto word) {
    decltype(word) a0, a1, b0, b1;
    const std::size_t w = sizeof word;
    std::memcpy(&a0, a, w), std::memcpy(&a1, a + n - w, w);
    std::memcpy(&b0, b, w), std::memcpy(&b1, b + n - w, w);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
  };
  return n <= 8 ? alike(std::uint32_t{}) : alike(std::uint64_t{});
}

}  // namespace detail

constexpr bool equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Most names that match are spelt alike: a few word comparisons then.
  if (!std::is_constant_evaluated() && a.size() >= 4 && a.size() <= 16 &&
      detail::same_bytes(a.data(), b.data(), a.size()))
    return true;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && chars::to_lower(a[i]) != chars::to_lower(b[i])) return false;
  return true;
}

// FNV-1a over the lower-case bytes: equal names hash alike.
constexpr std::size_t hash(std::string_view s) {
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
