// Failures and the diagnostic log.
//
// Every failure the program raises derives from error::Exception and carries
// its printed description, the text shown in statement reports and on the
// fatal path: the kind's name, then its arguments in parentheses, e.g.
// Failure("no such table t") or RA.Schema.Error(_, "missing attribute : a").
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace error {

class Exception : public std::exception {
 public:
  explicit Exception(std::string description) : description_(std::move(description)) {}
  const std::string& description() const { return description_; }
  const char* what() const noexcept override { return description_.c_str(); }

 private:
  std::string description_;
};

// A plain failure carrying one message: Failure("message").
class Failure : public Exception {
 public:
  explicit Failure(std::string message);
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

// A failed lookup: Not_found.
class NotFound : public Exception {
 public:
  NotFound() : Exception("Not_found") {}
};

// A failed write of the generated output: Output_error("REASON"), REASON
// being the system's description of the error (strerror).
class OutputFailure : public Exception {
 public:
  explicit OutputFailure(int error_number);
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

// A text argument as a failure description writes it: in double quotes, with
// backslash, double quote and control characters escaped (\n, \t, \r, \b,
// other bytes outside 32..126 as a backslash and three decimal digits).
std::string quote(std::string_view text);

// Where diagnostics go. Each line reaches `write` with its line end, in one
// piece; the program's log writes it to standard error at once.
class Log {
 public:
  using Write = std::function<void(std::string_view text)>;
  explicit Log(Write write) : write_(std::move(write)) {}
  void operator()(std::string_view line) const;

 private:
  Write write_;
};

}  // namespace error
