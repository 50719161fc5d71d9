/*
 * Compares the OCaml text that gen_caml writes for hand-built statements with expected text, whole
 * or in fragments. Statements go through body(), which runs the back end over them, flushes the
 * printer and returns what it collected. The comment test drives a printer itself, because body()
 * never calls comment().
 */
#include "gen/gen_caml.h"

#include <gtest/gtest.h>

#include "backend_test_util.h"

namespace {

using backend_test::body;
using backend_test::slots;
using backend_test::statement;
using sql::Type;

// Neither statement has a name property, so create_test takes its name from the table and select_1
// from its position, counted from 0. The match is exact, down to the two spaces in "create_test db
// =" and the one that ends the execute line.
TEST(GenCaml, CreateAndSelect) {
  const std::string select = "SELECT str FROM test WHERE id=?";
  EXPECT_EQ(
      body(gen_caml::start,
           {statement("CREATE TABLE test (id INT, str TEXT, name TEXT)", stmt::Create{"test"}),
            statement(select, stmt::Select{false}, {ra::attr("str", Type::Text)},
                      slots(select, {Type::Int}))}),
      R"--(module Tamzo (T : Tamzo_traits.M) = struct

  let create_test db  =
    T.execute db "CREATE TABLE test (id INT, str TEXT, name TEXT)" (fun _ -> ()) 

  let select_1 db ~_0 callback =
    let invoke_callback stmt =
      callback
        (T.get_column_Text stmt 0)
    in
    let set_params stmt =
      T.set_param_Int stmt 0 _0;
      ()
    in
    T.select db "SELECT str FROM test WHERE id=?" set_params invoke_callback

end (* module Tamzo *)
)--");
}

// Select{true} yields T.select1 with a get_row that returns a tuple, in place of a callback. The
// two @id slots share one labelled argument, bound at 0 and 1. OCaml wants capitalized modules and
// lowercase values, hence MyDb and getUser.
TEST(GenCaml, SingleRowQueryNamedByAnnotation) {
  const std::string sql = "SELECT id, str FROM t WHERE id = @id OR id = @id";
  EXPECT_EQ(body(gen_caml::start,
                 {statement(sql, stmt::Select{true},
                            {ra::attr("id", Type::Int), ra::attr("str", Type::Text)},
                            slots(sql, {Type::Int, Type::Int}), "GetUser")},
                 gen::Subst::None, "myDb"),
            R"--(module MyDb (T : Tamzo_traits.M) = struct

  let getUser db ~id =
    let get_row stmt =
      (T.get_column_Int stmt 0), (T.get_column_Text stmt 1)
    in
    let set_params stmt =
      T.set_param_Int stmt 0 id;
      T.set_param_Int stmt 1 id;
      ()
    in
    T.select1 db "SELECT id, str FROM t WHERE id = @id OR id = @id" set_params get_row

end (* module MyDb *)
)--");
}

// With no parameters the argument list is empty, which leaves two spaces before "callback", and a
// do-nothing function stands in for set_params.
TEST(GenCaml, QueryWithoutParameters) {
  std::string out = body(gen_caml::start,
                         {statement("SELECT 1", stmt::Select{false}, {ra::attr("", Type::Int)})});
  EXPECT_NE(out.find("  let select_0 db  callback =\n"), std::string::npos) << out;
  EXPECT_NE(out.find("T.select db \"SELECT 1\" (fun _ -> ()) invoke_callback\n"),
            std::string::npos);
}

// A functor parameter that goes unused draws a warning, so an empty module
// names T once; a module with statements does not (CreateAndSelect).
TEST(GenCaml, ModuleWithoutStatementsUsesItsParameter) {
  EXPECT_EQ(body(gen_caml::start, {}),
            "module Tamzo (T : Tamzo_traits.M) = struct\n\n"
            "  let _ = (module T : Tamzo_traits.M)\n"
            "end (* module Tamzo *)\n");
}

TEST(GenCaml, CommentCannotCloseOrNest) {
  backend_test::Printed printed;
  gen::Settings settings;
  gen_caml::start(printed.out, settings)->comment("a *) b (* c");
  // The text reaches the string only on a flush, so this must precede the comparison.
  printed.out.flush();
  EXPECT_EQ(printed.text, "(* a * ) b ( * c *)\n");
}

}  // namespace
