// A traits class with everything generated C++ headers refer to, and a use of
// each generated statement, so that compiling checks the whole contract.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#define TAMZO_STR(x) (x)

struct test_traits {
  struct connection {};
  struct row {};
  struct no_params {
    template <class T>
    void set_params(T&) {}
  };
  using Int = std::int64_t;
  using Text = std::string;
  using Blob = std::vector<unsigned char>;
  using Float = double;
  using Bool = bool;
  struct Datetime {
    std::int64_t seconds = 0;
  };
  using Any = std::string;

  struct statement {
    statement(connection, const char* sql) : sql(sql) {}
    // Binds the parameters, then hands every row to the output binder.
    template <class Result, class Output, class Params>
    bool select(Result result, Output output, Params params) {
      params.set_params(*this);
      row r;
      output.bind(r);
      output.get(r, result);
      return true;
    }
    template <class Params>
    bool execute(Params params) {
      params.set_params(*this);
      return true;
    }
    std::string sql;
  };

  template <class T>
  static void set_param(statement&, const T&, int) {}

#define TEST_TRAITS_COLUMN(type)                    \
  static void get_column_##type(row, int, type&) {} \
  static void bind_column_##type(row, int, type&) {}
  TEST_TRAITS_COLUMN(Int)
  TEST_TRAITS_COLUMN(Text)
  TEST_TRAITS_COLUMN(Blob)
  TEST_TRAITS_COLUMN(Float)
  TEST_TRAITS_COLUMN(Bool)
  TEST_TRAITS_COLUMN(Datetime)
  TEST_TRAITS_COLUMN(Any)
#undef TEST_TRAITS_COLUMN
};
