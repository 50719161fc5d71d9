// The splitter over arbitrary bytes. Besides not crashing, the pieces must
// not depend on how the input arrives: read whole, and read in chunks of a
// size the first byte picks, they are the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sql/splitter.h"

namespace {

struct Split {
  std::vector<splitter::Piece> pieces;
  std::string diagnostics;
  bool ignored = false;
};

bool same(const splitter::Piece& a, const splitter::Piece& b) {
  return a.text == b.text && a.props == b.props && a.rows == b.rows && a.start == b.start &&
         a.fault == b.fault;
}

Split split(std::string_view input, std::size_t chunk) {
  Split s;
  error::Log log([&](std::string_view line) { s.diagnostics += line; });
  std::size_t at = 0;
  splitter::Splitter splitter(
      [&](char* into, std::size_t n) {
        n = std::min({n, chunk, input.size() - at});
        std::memcpy(into, input.data() + at, n);
        at += n;
        return n;
      },
      "fuzz.sql", log);
  while (auto piece = splitter.next()) s.pieces.push_back(std::move(*piece));
  s.ignored = splitter.ignored_rest();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = data[0] % 16 + 1;
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  Split whole = split(input, input.size() + 1);
  Split chunked = split(input, chunk);
  bool equal = whole.pieces.size() == chunked.pieces.size() &&
               whole.diagnostics == chunked.diagnostics && whole.ignored == chunked.ignored;
  for (std::size_t i = 0; equal && i < whole.pieces.size(); ++i)
    equal = same(whole.pieces[i], chunked.pieces[i]);
  if (!equal) std::abort();  // the split depends on the reads
  return 0;
}
