// What the C++ end-to-end programs share: the checks that report and count
// a failure, and the run of a program's checks over an in-memory database.
#pragma once

#include <tamzo/sqlite.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <string>

namespace e2e {

class checks {
 public:
  template <class T>
  void expect_eq(const T& got, const T& want, const char* what) {
    if (got == want) return;
    std::printf("FAIL: %s\n", what);
    ++failures_;
  }

  // Expects `action` to throw tamzo_sqlite::error with `part` in its message.
  void expect_error(const std::function<void()>& action, const std::string& part, const char* what) {
    try {
      action();
    } catch (const tamzo_sqlite::error& e) {
      if (std::string(e.what()).find(part) != std::string::npos) return;
      std::printf("FAIL: %s: unexpected message: %s\n", what, e.what());
      ++failures_;
      return;
    }
    std::printf("FAIL: %s: no error\n", what);
    ++failures_;
  }

  // Expects `action` to throw an E.
  template <class E>
  void expect_throw(const std::function<void()>& action, const char* what) {
    try {
      action();
    } catch (const E&) {
      return;
    }
    std::printf("FAIL: %s: no exception\n", what);
    ++failures_;
  }

  // Runs `body` over a fresh in-memory database; an exception out of it
  // fails the run. Gives the program's exit status.
  int run(const std::function<void(tamzo_sqlite::database&)>& body) {
    try {
      tamzo_sqlite::database db(":memory:");
      body(db);
    } catch (const std::exception& e) {
      std::printf("FAIL: unexpected error: %s\n", e.what());
      return 1;
    }
    if (failures_) return 1;
    std::printf("all checks passed\n");
    return 0;
  }

 private:
  int failures_ = 0;
};

}  // namespace e2e
