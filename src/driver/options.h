// A command-line option reader: a table of options walked left to right,
// with an aligned help listing and the usual three usage errors.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace options {

// What an option does; the kind of function says which value it consumes.
using Action = std::variant<std::function<void()>,                    // no value
                            std::function<void(const std::string&)>,  // any text
                            std::function<void(int)>>;                // an integer

struct Option {
  std::string key;   // matched against the whole argument, e.g. "-gen"
  Action action;
  std::string help;  // first word: the value's placeholder, or "" before a blank
};

// A command-line error; what() is the first line of its report.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `usage`, a line end, then one line per option with every description
// starting in the same column.
std::string help_listing(const std::string& usage, const std::vector<Option>& opts);

// Acts on `args` (without the program name) one at a time, from left to
// right: options through their action, other arguments through `on_input`.
// Throws UsageError naming `program` for an unknown option, a missing value
// or a value of -debug style options that is not an integer.
void parse(const std::vector<std::string>& args, const std::vector<Option>& opts,
           const std::function<void(const std::string&)>& on_input, const std::string& program);

}  // namespace options
