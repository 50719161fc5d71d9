// What the sample programs share: the traits they run statements with, and
// the runner that reports each statement's failure.
#pragma once

#include <tamzo/sqlite.h>

#include <cstdio>
#include <exception>
#include <string>

namespace samples {

using run_traits = tamzo_sqlite::traits;

// Prepares a statement and binds its parameters, but runs nothing: for the
// data changes, which default parameter values could make violate a
// constraint of the sample's schema.
struct prepare_traits : tamzo_sqlite::traits {
  class statement {
   public:
    statement(sqlite3* db, const char* sql) : db_(db), sql_(sql) {}

    template <class Result, class Output, class Params>
    bool select(Result, Output, Params params) {
      return execute(params);
    }

    template <class Params>
    bool execute(Params params) {
      sqlite3_stmt* stmt = nullptr;
      int rc = sqlite3_prepare_v2(db_, sql_, -1, &stmt, nullptr);
      if (rc != SQLITE_OK) fail(rc, std::string("cannot prepare statement: ") + sqlite3_errmsg(db_));
      struct finalize {
        sqlite3_stmt* stmt;
        ~finalize() { sqlite3_finalize(stmt); }
      } guard{stmt};
      if (sqlite3_bind_parameter_count(stmt) != Params::count)
        fail(SQLITE_RANGE, "statement has " + std::to_string(sqlite3_bind_parameter_count(stmt)) +
                               " parameters but " + std::to_string(Params::count) + " slots");
      params.set_params(stmt);
      return true;
    }

   private:
    [[noreturn]] void fail(int rc, const std::string& what) {
      throw tamzo_sqlite::error(rc, what + " in \"" + sql_ + "\"");
    }

    sqlite3* db_;
    const char* sql_;
  };
};

// Takes any row.
inline constexpr auto ignore_row = [](const auto&...) {};

class runner {
 public:
  // Runs one statement's call; a SQLite failure is reported and counted.
  template <class Call>
  void check(const char* sample, const char* statement, Call call) {
    try {
      call();
    } catch (const std::exception& e) {
      std::printf("FAIL: %s: %s: %s\n", sample, statement, e.what());
      ++failures_;
    }
  }
  int status() const { return failures_ ? 1 : 0; }

 private:
  int failures_ = 0;
};

}  // namespace samples
