// The statement sequence: what the driver hands a generator for one input.
#pragma once

#include <optional>

#include "stmt/stmt.h"

namespace stmt {

// Lazy: each next() reads, parses and reports one more statement of the input.
class Statements {
 public:
  virtual ~Statements() = default;
  // The next statement record, or nothing once the input is exhausted.
  virtual std::optional<Statement> next() = 0;
};

}  // namespace stmt
