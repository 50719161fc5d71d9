// Classes of bytes looked up eight at a time, for the writers that copy a
// text as it is up to the bytes that need more (an entity, an escape).
#pragma once

#include <array>
#include <cstring>
#include <string_view>

#include "gen/format.h"

namespace scan {

// Bits per byte value; each writer gives its bits their meaning.
using Classes = std::array<unsigned char, 256>;

// Whether any of the eight bytes at `p` has a class that meets `mask`: eight
// lookups and one test, cheaper than a test per byte.
inline bool any8(const char* p, const Classes& classes, unsigned char mask) {
  unsigned any = 0;
  for (int i = 0; i < 8; ++i) any |= classes[static_cast<unsigned char>(p[i])];
  return (any & mask) != 0;
}

// Whether any byte of `text` has a class that meets `mask`.
inline bool any(std::string_view text, const Classes& classes, unsigned char mask) {
  const char* p = text.data();
  const char* end = p + text.size();
  for (; end - p >= 8; p += 8)
    if (any8(p, classes, mask)) return true;
  for (; p != end; ++p)
    if (classes[static_cast<unsigned char>(*p)] & mask) return true;
  return false;
}

// Copies the one to seven bytes from `p` to `end` to `out` where none has a
// class that meets `mask`, as two runs of four or two bytes that may overlap,
// which costs less than a byte at a time; returns the end, or null where one
// meets `mask`.
inline char* copy_few(char* out, const char* p, const char* end, const Classes& classes,
                      unsigned char mask) {
  const auto at = [&](const char* q) { return classes[static_cast<unsigned char>(*q)]; };
  const std::size_t n = end - p;
  if (n >= 4) {
    if ((at(p) | at(p + 1) | at(p + 2) | at(p + 3) | at(end - 4) | at(end - 3) | at(end - 2) |
         at(end - 1)) & mask)
      return nullptr;
    gen::detail::copy_ends<4>(out, p, n);
  } else if (n >= 2) {
    if ((at(p) | at(p + 1) | at(end - 2) | at(end - 1)) & mask) return nullptr;
    gen::detail::copy_ends<2>(out, p, n);
  } else {
    if (at(p) & mask) return nullptr;
    *out = *p;
  }
  return out + n;
}

// Copies `text` to `out`, where each byte whose class meets `mask` is
// written by special(out, p) instead (`p` points at it; it returns the end of
// what it wrote); returns the end. Eight bytes at a time are copied as they
// are while none of them meets `mask`, so `out` has room for eight bytes where
// `text` has them.
template <class Special>
char* copy_escaped(char* out, std::string_view text, const Classes& classes, unsigned char mask,
                   Special special) {
  const char* p = text.data();
  const char* end = p + text.size();
  for (;;) {
    while (end - p >= 8 && !any8(p, classes, mask)) {
      std::memcpy(out, p, 8);
      out += 8;
      p += 8;
    }
    if (p == end) return out;
    // Eight bytes, one of which meets the mask, or the last few.
    for (const char* stop = end - p >= 8 ? p + 8 : end; p != stop; ++p) {
      if (classes[static_cast<unsigned char>(*p)] & mask)
        out = special(out, p);
      else
        *out++ = *p;
    }
  }
}

}  // namespace scan
