// Statements made from fuzzing bytes by a grammar of the SQL tamzo accepts:
// the bytes choose the productions, names, literals, comments and line ends,
// many of which try to break out of a target's literals, identifiers and
// comments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// The fuzzing bytes, read one choice at a time; once they run out, every
// choice is the first one, so that every script ends.
class Choices {
 public:
  Choices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // A number below `n` (n > 0).
  std::size_t below(std::size_t n);
  bool exhausted() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

struct Script {
  std::vector<std::string> statements;  // each with its annotations, without ";"
  std::string broken;                   // a statement no grammar rule accepts
  std::size_t broken_at = 0;            // where it goes among the statements
};

Script make_script(Choices& choose);

// The statements joined by ";" and line ends, with `broken` among them when
// `with_broken`.
std::string text(const Script& script, bool with_broken);

}  // namespace fuzz
