// The statement sequence: what the driver hands a generator for one input.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "stmt/stmt.h"

namespace stmt {

// Lazy: each next() reads, parses and reports one more statement of the input.
class Statements {
 public:
  virtual ~Statements() = default;
  // The next statement record, or nothing once the input is exhausted.
  virtual std::optional<Statement> next() = 0;
  // The same into `record`, whose texts and tables keep their memory where
  // the sequence refills them in place; false, with `record` as it was,
  // once the input is exhausted. By default, next() moved into `record`.
  virtual bool read(Statement& record) {
    std::optional<Statement> s = next();
    if (s) record = std::move(*s);
    return s.has_value();
  }
  // Reports `message` as a warning about `about`, a record this sequence
  // handed out, where the sequence reports its own diagnostics.
  virtual void warn(const Statement& about, std::string_view message) = 0;
};

}  // namespace stmt
