#include "gen/gen_cxx.h"

#include <gtest/gtest.h>

#include "backend_test_util.h"

namespace {

using backend_test::body;
using backend_test::slots;
using backend_test::statement;
using sql::Type;

const std::string select_sql = "SELECT str FROM test WHERE id=?";

std::vector<stmt::Statement> create_and_select() {
  return {statement("CREATE TABLE test (id INT, str TEXT, name TEXT)", stmt::Create{"test"}),
          statement(select_sql, stmt::Select{false}, {ra::attr("str", Type::Text)},
                    slots(select_sql, {Type::Int}))};
}

TEST(GenCxx, CreateAndSelect) {
  EXPECT_EQ(body(gen_cxx::start, create_and_select()), R"--(#pragma once

template <class Traits>
struct tamzo
{
  struct create_test
  {
    typename Traits::statement stmt;

    create_test(typename Traits::connection db) : stmt(db,TAMZO_STR("CREATE TABLE test (id INT, str TEXT, name TEXT)"))
    {
    }
  public:
    bool operator()()
    {
      return stmt.execute(typename Traits::no_params());
    }
  }; // struct create_test

  struct select_1
  {
    typename Traits::statement stmt;

    select_1(typename Traits::connection db) : stmt(db,TAMZO_STR("SELECT str FROM test WHERE id=?"))
    {
    }
  private:
    template <class T>
    struct output
    {
      typename Traits::Text str;

      enum { count = 1 };

      void get(typename Traits::row row, T result)
      {
        Traits::get_column_Text(row, 0, str);
        result(str);
      }
      void bind(typename Traits::row row)
      {
        Traits::bind_column_Text(row, 0, str);
      }
    }; // struct output

  private:
    struct params
    {
      typename Traits::Int const& _0;

      params(typename Traits::Int const& _0) : _0(_0)
      {
      }

      // binding slots in a query (one param may be bound several times)
      enum { count = 1 };

      template <class T>
      void set_params(T& target)
      {
        Traits::set_param(target, _0, 0);
      }

    }; // struct params

  public:
    template<class T>
    bool operator()(typename Traits::Int const& _0, T result)
    {
      return stmt.select(result,output<T>(),params(_0));
    }
  }; // struct select_1

  create_test create_test;
  select_1 select_1;

  tamzo(typename Traits::connection db) : create_test(db), select_1(db)
  {
  }
}; // struct tamzo

)--");
}

TEST(GenCxx, NoStatements) {
  EXPECT_EQ(body(gen_cxx::start, {}), R"--(#pragma once

template <class Traits>
struct tamzo
{

  tamzo(typename Traits::connection)
  {
  }
}; // struct tamzo

)--");
}

// The literal of each SQL text: "??/" would end it early where trigraphs
// are on (C++14 and earlier), so no "?" follows a "?"; NUL bytes and bytes
// outside well-formed UTF-8 make compilers warn.
TEST(GenCxx, LiteralsCompilersReadAsWritten) {
  // "?\?" in the SQL texts below is "??" (this file is C++ too).
  const std::pair<std::string, std::string> cases[] = {
      {"/* \"?\?/\" + (throw 42, 0))) // */", R"(/* \"?\?/\" + (throw 42, 0))) // */)"},
      {"?\?\?/", R"(?\?\?/)"},
      {"?\?=?\?(?\?)?\?<?\?>?\?'?\?!?\?-", R"(?\?=?\?(?\?)?\?<?\?>?\?'?\?!?\?-)"},
      {"?\r?/", R"(?\?/)"},  // the carriage return is dropped, so the two meet
      {"a = ? OR b = ? OR c = '?\"?'", R"(a = ? OR b = ? OR c = '?\"?')"},
      {std::string("a\0b\0" "1", 5), R"(a\000b\0001)"},  // the second NUL before a digit
      {"\x01 caf\xc3\xa9 \xf0\x9f\x98\x80", "\x01 caf\xc3\xa9 \xf0\x9f\x98\x80"},
      {"caf\xe9", R"(caf\351)"},  // Latin-1
      {"\xc0\xaf \xed\xa0\x80", R"(\300\257 \355\240\200)"},  // overlong, a surrogate
      {"\xf4\x90\x80\x80 \xe2\x82", R"(\364\220\200\200 \342\202)"},  // past U+10FFFF, cut short
  };
  for (const auto& [sql, literal] : cases) {
    std::string out = body(gen_cxx::start, {statement(sql, stmt::Other{})});
    EXPECT_NE(out.find("TAMZO_STR(\"" + literal + "\"))"), std::string::npos) << sql << "\n" << out;
  }
}

TEST(GenCxx, NamedParamsStillBindByPosition) {
  std::string out = body(gen_cxx::start, create_and_select(), gen::Subst::Named);
  EXPECT_NE(out.find(R"--(TAMZO_STR("SELECT str FROM test WHERE id=@_0"))--"), std::string::npos);
}

// Fragments that must (or must not) appear in the output of one statement.
struct Case {
  const char* what;
  stmt::Statement statement;
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

std::vector<Case> cases() {
  const std::string twice = "SELECT id FROM t WHERE id > @id AND id < @id";
  const std::string target = "DELETE FROM t WHERE id = @target";
  const std::string multi = "SELECT a\\n, \"b\"\nFROM t\r\nWHERE c = '\\'";
  return {
      {"query without parameters",
       statement("SELECT id FROM t", stmt::Select{true}, {ra::attr("id", Type::Int)}),
       {"return stmt.select(result,output<T>(),typename Traits::no_params());",
        "bool operator()(T result)"},
       {"struct params"}},
      {"parameters without result",
       statement(target, stmt::Delete{"t"}, {}, slots(target, {Type::Int})),
       {"return stmt.execute(params(target));", "void set_params(T& target_)",
        "Traits::set_param(target_, target, 0);"},
       {"template<class T>", "struct output"}},
      {"parameter used twice",
       statement(twice, stmt::Select{false}, {ra::attr("id", Type::Int)},
                 slots(twice, {Type::Int, Type::Int})),
       {"      typename Traits::Int const& id;\n\n",
        "params(typename Traits::Int const& id) : id(id)\n", "enum { count = 2 };",
        "Traits::set_param(target, id, 0);\n        Traits::set_param(target, id, 1);\n",
        "bool operator()(typename Traits::Int const& id, T result)"},
       {}},
      {"multi-line text with quotes and backslashes",
       statement(multi, stmt::Other{}),
       {"TAMZO_STR(\"SELECT a\\\\n, \\\"b\\\"\\n\\\nFROM t\\n\\\nWHERE c = '\\\\'\"))\n"},
       {"\r"}},
      {"unnamed column and names that are no identifiers",
       statement("SELECT 1, 2", stmt::Select{false},
                 {ra::attr("x; } evil(); struct y {", Type::Int), ra::attr("", Type::Float)}, {},
                 "my stmt"),
       {"struct my_stmt\n", "typename Traits::Int x____evil____struct_y__;",
        "Traits::get_column_Float(row, 1, _1);", "result(x____evil____struct_y__, _1);",
        "  my_stmt my_stmt;\n"},
       {"evil()"}},
  };
}

TEST(GenCxx, Fragments) {
  for (Case& c : cases()) {
    std::string out = body(gen_cxx::start, {c.statement});
    for (const std::string& p : c.present)
      EXPECT_NE(out.find(p), std::string::npos) << c.what << ": " << p << "\n" << out;
    for (const std::string& a : c.absent)
      EXPECT_EQ(out.find(a), std::string::npos) << c.what << ": " << a;
  }
}

}  // namespace

namespace {

TEST(GenCxx, CommentContinuesOnUnindentedLines) {
  backend_test::Printed printed;
  gen::Settings settings;
  printed.out.inc_indent();
  gen_cxx::start(printed.out, settings)->comment("a\nb");
  printed.out.flush();
  EXPECT_EQ(printed.text, "  // a\n// b\n");
}

}  // namespace
