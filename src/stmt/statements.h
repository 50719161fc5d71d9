// The statement sequence: what the driver hands a generator for one input.
#pragma once

#include <optional>
#include <string_view>

#include "stmt/stmt.h"

namespace stmt {

// Lazy: each next() reads, parses and reports one more statement of the input.
class Statements {
 public:
  virtual ~Statements() = default;
  // The next statement record, or nothing once the input is exhausted.
  virtual std::optional<Statement> next() = 0;
  // Reports `message` as a warning about `about`, a record this sequence
  // handed out, where the sequence reports its own diagnostics.
  virtual void warn(const Statement& about, std::string_view message) = 0;
};

}  // namespace stmt
