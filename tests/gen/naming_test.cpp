#include "gen/naming.h"

#include <gtest/gtest.h>

#include "backend_test_util.h"

namespace {

using backend_test::slots;
using backend_test::statement;
using naming::Role;
using naming::Target;
using sql::Type;

TEST(Naming, Reserved) {
  struct Case {
    Target target;
    Role role;
    const char* name;
    bool query;
    bool reserved;
  };
  const Case cases[] = {
      // Keywords, in every role.
      {Target::Cxx, Role::Statement, "delete", false, true},
      {Target::Cxx, Role::Column, "class", true, true},
      {Target::Java, Role::Param, "new", false, true},
      {Target::Java, Role::Column, "_", true, true},
      {Target::Csharp, Role::Param, "params", false, true},
      {Target::Caml, Role::Statement, "begin", false, true},
      {Target::Caml, Role::Param, "_", false, true},
      // A keyword of another target only.
      {Target::Cxx, Role::Statement, "begin", false, false},
      {Target::Caml, Role::Statement, "delete", false, false},
      {Target::Cxx, Role::Param, "_", false, false},
      // Names the generated code uses in the same scope.
      {Target::Cxx, Role::Statement, "stmt", false, true},
      {Target::Cxx, Role::Column, "count", true, true},
      {Target::Cxx, Role::Column, "result", true, true},
      {Target::Cxx, Role::Param, "params", false, true},
      {Target::Java, Role::Param, "db", false, true},
      {Target::Java, Role::Statement, "toString", false, true},
      {Target::Csharp, Role::Statement, "all", false, true},
      {Target::Csharp, Role::Column, "reader", true, true},
      {Target::Csharp, Role::Param, "_cmd", false, true},
      {Target::Caml, Role::Param, "db", false, true},
      // ... and only there: what another role or target uses stays free.
      {Target::Cxx, Role::Statement, "count", false, false},
      {Target::Cxx, Role::Param, "get", false, false},
      {Target::Java, Role::Column, "db", true, false},
      {Target::Caml, Role::Statement, "db", false, false},
      {Target::Cxx, Role::Param, "target", false, false},  // the binder's own argument gives way
      // Locals of a query's code, free in the code of other statements.
      {Target::Cxx, Role::Param, "result", false, false},
      {Target::Cxx, Role::Param, "result", true, true},
      {Target::Java, Role::Param, "count", false, false},
      {Target::Java, Role::Param, "count", true, true},
      {Target::Csharp, Role::Param, "reader", true, true},
      {Target::Caml, Role::Param, "callback", false, false},
      {Target::Caml, Role::Param, "callback", true, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(naming::is_reserved(c.target, c.role, c.name, c.query), c.reserved)
        << c.name << " in target " << static_cast<int>(c.target) << ", role "
        << static_cast<int>(c.role) << (c.query ? ", query" : "");
}

TEST(Naming, MakeDistinct) {
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> distinct;
  };
  const Case cases[] = {
      {{"a", "b"}, {"a", "b"}},
      {{"id", "name", "id", "name", "id"}, {"id", "name", "id_2", "name_2", "id_3"}},
      // A suffix that a name of the list has, before or after, is not free.
      {{"a", "a", "a_2"}, {"a", "a_3", "a_2"}},
      {{"a_2", "a", "a"}, {"a_2", "a", "a_3"}},
      {{"a", "a", "a_2", "a_2"}, {"a", "a_3", "a_2", "a_2_2"}},
      // ... nor one the caller refuses.
      {{"x", "x", "x"}, {"x", "x_3", "x_4"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names = c.names;
    naming::make_distinct(names, [](std::string_view n) { return n != "x_2"; });
    EXPECT_EQ(names, c.distinct);
  }
}

const gen::Translate sql_types(gen::sql_type_name, gen::sql_type_name);

struct Renamed {
  std::vector<std::string> columns;
  std::vector<std::string> params;  // one per slot
};

Renamed renamed(stmt::Statement s, Target target, const gen::Translate& types = sql_types,
                const naming::Taken& taken = {}) {
  naming::use_names(s, target, types, taken);
  Renamed out;
  for (std::size_t i = 0; i < s.schema.size(); ++i) out.columns.push_back(gen::name_of(s.schema[i], i));
  for (std::size_t k = 0; k < s.params.size(); ++k)
    out.params.push_back(gen::param_name_to_string(s.params[k].id, k));
  return out;
}

TEST(Naming, ColumnsOfAQuery) {
  // A self-join's columns, a keyword, a helper name and unnamed columns.
  stmt::Statement s = statement(
      "SELECT ...", stmt::Select{},
      {ra::attr("id", Type::Int), ra::attr("name", Type::Text), ra::attr("id", Type::Int),
       ra::attr("name", Type::Text), ra::attr("class", Type::Text), ra::attr("count", Type::Int),
       ra::attr("", Type::Int), ra::attr("_6", Type::Int), ra::attr("my id", Type::Int),
       ra::attr("my_id", Type::Int)});
  EXPECT_EQ(renamed(s, Target::Cxx).columns,
            (std::vector<std::string>{"id", "name", "id_2", "name_2", "class_", "count_", "_6",
                                      "_6_2", "my_id", "my_id_2"}));
  EXPECT_EQ(renamed(s, Target::Java).columns,
            (std::vector<std::string>{"id", "name", "id_2", "name_2", "class_", "count", "_6",
                                      "_6_2", "my_id", "my_id_2"}));
}

TEST(Naming, ParamsOfAStatement) {
  struct Case {
    const char* sql;
    std::initializer_list<Type> types;
    Target target;
    bool query;
    std::vector<std::string> params;
  };
  const Case cases[] = {
      // A name used twice is one parameter; a keyword or helper name gets "_".
      {"@a @class @a @count", {Type::Int, Type::Int, Type::Int, Type::Int}, Target::Cxx, false,
       {"a", "class_", "a", "count_"}},
      // One name with two types in the language is two parameters.
      {"@x @x @x", {Type::Int, Type::Text, Type::Int}, Target::Cxx, false, {"x", "x_2", "x"}},
      {"@x @x", {Type::Text, Type::Any}, Target::Java, false, {"x", "x"}},  // both String
      // Unnamed slots are each a parameter of their own, named by position.
      {"? @result ?", {Type::Int, Type::Int, Type::Int}, Target::Java, true,
       {"_0", "result_", "_2"}},
      {"? @result ?", {Type::Int, Type::Int, Type::Int}, Target::Java, false,
       {"_0", "result", "_2"}},
      // OCaml's labels start in lower case, before the rest.
      {"@Foo @foo @Begin @db", {Type::Int, Type::Int, Type::Int, Type::Int}, Target::Caml, false,
       {"foo", "foo_2", "begin_", "db_"}},
      {"@Foo @foo", {Type::Int, Type::Int}, Target::Cxx, false, {"Foo", "foo"}},
  };
  for (const Case& c : cases) {
    std::vector<ra::Attr> schema;
    if (c.query) schema.push_back(ra::attr("r", Type::Int));
    stmt::Statement s = statement(c.sql, stmt::Select{}, schema,
                                  slots(c.sql, c.types));
    const gen::Translate java_types(gen::sql_type_name, [](Type t) -> std::string_view {
      return t == Type::Any ? "Text" : gen::sql_type_name(t);
    });
    EXPECT_EQ(renamed(s, c.target, c.target == Target::Java ? java_types : sql_types).params,
              c.params)
        << c.sql;
  }
}

TEST(Naming, ParamsNamedFromColumns) {
  // INSERT ... VALUES takes its parameters' names from the columns, where
  // names that are no identifiers can meet: "?" and "a-b" against "a_b".
  stmt::Statement s = statement("INSERT INTO t VALUES (@?,@a-b,@a_b)", stmt::Insert{{}, "t"});
  for (auto [name, start] : {std::pair{"?", 22}, {"a-b", 25}, {"a_b", 30}})
    s.params.push_back({{name, {std::size_t(start), std::size_t(start) + 1}}, Type::Int});
  EXPECT_EQ(renamed(s, Target::Java).params, (std::vector<std::string>{"__", "a_b", "a_b_2"}));
  EXPECT_EQ(renamed(s, Target::Cxx).params, (std::vector<std::string>{"_", "a_b", "a_b_2"}));
  // A name the back end takes for this statement only.
  naming::Taken field = [](std::string_view n) { return n == "a_b"; };
  EXPECT_EQ(renamed(s, Target::Java, sql_types, field).params,
            (std::vector<std::string>{"__", "a_b_", "a_b__2"}));
}

TEST(Naming, StatementNames) {
  backend_test::List warnings({});
  naming::StatementNames names(Target::Cxx, warnings,
                               [](std::string_view n) { return n == "tamzo"; });
  auto at = [](unsigned line) {
    stmt::Statement s = statement("DELETE FROM t", stmt::Delete{"t"});
    s.start = {line, 1};
    return s;
  };
  EXPECT_EQ(names.take("q", at(1)), "q");
  EXPECT_EQ(names.take("delete", at(2)), "delete_");
  EXPECT_EQ(names.take("tamzo", at(3)), "tamzo_");
  EXPECT_EQ(names.take("q", at(4)), "q_2");
  EXPECT_EQ(names.take("q_2", at(5)), "q_2_2");
  EXPECT_EQ(names.take("q", at(6)), "q_3");
  EXPECT_EQ(names.take("delete_", at(7)), "delete__2");
  EXPECT_EQ(warnings.warnings,
            (std::vector<std::string>{
                "4: statement name q is taken by the statement at line 1; this one is named q_2",
                "5: statement name q_2 is taken by the statement at line 4; this one is named q_2_2",
                "6: statement name q is taken by the statement at line 1; this one is named q_3",
                "7: statement name delete_ is taken by the statement at line 2; this one is named "
                "delete__2",
            }));
}

}  // namespace
