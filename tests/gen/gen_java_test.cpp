/*
 * Checks the Java source that gen_java::start produces for hand-built statements. body runs the
 * back end over a list of them and returns the code as text, which a test compares whole or
 * searches for fragments. The later tests go past limits of the Java class file and expect an
 * error::Failure that names the limit. No Java compiler runs here, so the expected text has to be
 * valid Java by itself.
 */
#include "gen/gen_java.h"

#include <gtest/gtest.h>

#include "backend_test_util.h"

namespace {

using backend_test::body;
using backend_test::slots;
using backend_test::statement;
using sql::Type;

// The class is compared whole, so a changed blank or line break fails too. create_test is named
// from kind and table alone, while the select, second in the list, is numbered 1 by position. Its
// unnamed slot becomes _0 but is bound as parameter 1, because JDBC counts from one.
TEST(GenJava, CreateAndSelect) {
  const std::string select = "SELECT str FROM test WHERE id=?";
  EXPECT_EQ(
      body(gen_java::start,
           {statement("CREATE TABLE test (id INT, str TEXT, name TEXT)", stmt::Create{"test"}),
            statement(select, stmt::Select{false}, {ra::attr("str", Type::Text)},
                      slots(select, {Type::Int}))}),
      R"--(import java.sql.*;

public class tamzo
{
  Connection db;

  public tamzo(Connection aDb)
  {
    db = aDb;
  }

  PreparedStatement pstmt_create_test;

  public int create_test() throws SQLException
  {
    if (null == pstmt_create_test)
      pstmt_create_test = db.prepareStatement("CREATE TABLE test (id INT, str TEXT, name TEXT)");
    return pstmt_create_test.executeUpdate();
  }

  PreparedStatement pstmt_select_1;

  public static interface select_1_callback
  {
    public void callback(String str);
  } // public static interface select_1_callback

  public int select_1(long _0, select_1_callback result) throws SQLException
  {
    PreparedStatement pstmt$ = pstmt_select_1;
    pstmt_select_1 = null;
    if (null == pstmt$)
      pstmt$ = db.prepareStatement("SELECT str FROM test WHERE id=?");
    try
    {
      pstmt$.setLong(1, _0);
      try (ResultSet res = pstmt$.executeQuery())
      {
        int count = 0;
        while (res.next())
        {
          result.callback(res.getString(1));
          count++;
        }
        return count;
      }
    }
    finally
    {
      if (null == pstmt_select_1)
        pstmt_select_1 = pstmt$;
      else
        pstmt$.close();
    }
  }

} // public class tamzo

)--");
}

// JDBC prepares only ? placeholders, so the Named mode asked for here must give way, and the
// caller's settings show the change afterwards. Both uses of @id share one Java argument, yet each
// ? is bound separately.
TEST(GenJava, ForcesUnnamedPlaceholdersForGood) {
  const std::string sql = "SELECT id, str, f FROM t WHERE id = @id OR id = @id";
  gen::Settings settings{gen::Subst::Named};
  std::string out = body(gen_java::start,
                         {statement(sql, stmt::Select{true},
                                    {ra::attr("id", Type::Int), ra::attr("str", Type::Text),
                                     ra::attr("f", Type::Float)},
                                    slots(sql, {Type::Int, Type::Int}))},
                         settings);
  EXPECT_NE(out.find("prepareStatement(\"SELECT id, str, f FROM t WHERE id = ? OR id = ?\");"),
            std::string::npos);
  EXPECT_NE(out.find("public int select_0(long id, select_0_callback result) throws SQLException"),
            std::string::npos);
  EXPECT_NE(out.find("      pstmt$.setLong(1, id);\n      pstmt$.setLong(2, id);\n"),
            std::string::npos);
  EXPECT_NE(out.find("result.callback(res.getLong(1),res.getString(2),res.getDouble(3));"),
            std::string::npos);
  EXPECT_EQ(settings.subst, gen::Subst::Unnamed);
}

// A quoted Java literal cannot span source lines, so each SQL line gets its own, joined by +, with
// the break written as an escape. The carriage return is dropped, and the final backslash is
// doubled so that it does not escape the closing quote.
TEST(GenJava, MultiLineTextKeepsItsLineBreaks) {
  std::string out =
      body(gen_java::start, {statement("SELECT 1 -- one\r\nFROM t\\", stmt::Other{})});
  EXPECT_NE(out.find("  pstmt_statement_0 = db.prepareStatement(\"SELECT 1 -- one\\n\" +\n"
                     "\"FROM t\\\\\");\n"
                     "    return pstmt_statement_0.executeUpdate();\n"),
            std::string::npos)
      << out;
}

TEST(GenJava, NoStatements) {
  EXPECT_EQ(body(gen_java::start, {}), R"(import java.sql.*;

public class tamzo
{
  Connection db;

  public tamzo(Connection aDb)
  {
    db = aDb;
  }

} // public class tamzo

)");
}

TEST(GenJava, TextPastOneConstantIsJoinedAtRunTime) {
  const std::string fits(65534, 'x');
  EXPECT_NE(body(gen_java::start, {statement(fits, stmt::Other{})})
                .find("prepareStatement(\"" + fits + "\");"),
            std::string::npos);
  // Literals joined by + are folded by javac into one constant, so + cannot get past the limit;
  // StringBuilder calls join the pieces when the program runs. The 65534 a's fill the first piece,
  // and the second, a line break and b, is small enough to use + inside.
  const std::string text = std::string(65534, 'a') + "\nb";
  EXPECT_NE(body(gen_java::start, {statement(text, stmt::Other{})})
                .find("prepareStatement(new java.lang.StringBuilder()\n.append(\"" +
                      std::string(65534, 'a') + "\")\n.append(\"\\n\" +\n\"b\")\n.toString());"),
            std::string::npos);
}

// A statement "?...?" of one placeholder per type of `params`, returning
// columns of the types `columns`.
stmt::Statement typed(const std::vector<Type>& params, const std::vector<Type>& columns) {
  sql::Params slots;
  for (std::size_t i = 0; i < params.size(); ++i)
    slots.push_back({{std::nullopt, {i, i + 1}}, params[i]});
  ra::Schema schema;
  for (std::size_t i = 0; i < columns.size(); ++i)
    schema.push_back(ra::attr("c" + std::to_string(i), columns[i]));
  // Without columns the kind is Other, whose method takes no callback argument and so needs one
  // parameter slot fewer than a query's.
  return statement(std::string(params.size(), '?'),
                   columns.empty() ? stmt::Kind(stmt::Other{}) : stmt::Select{false},
                   std::move(schema), std::move(slots), "q");
}

std::vector<Type> repeat(Type t, std::size_t n) { return std::vector<Type>(n, t); }

std::vector<Type> operator+(std::vector<Type> a, const std::vector<Type>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(GenJava, MethodsPastTheParameterSlotsFailNamingTheLimit) {
  struct Case {
    std::vector<Type> params, columns;
    std::string failure;  // empty where the code is written
  };
  // A Java method has 255 slots. Its this takes one, Int and Float (long and double) two each, the
  // other types here one, and a query's callback one more. So 127 Int need 254 + 1 = 255 and fit,
  // and adding a callback makes 256. 126 Float and a Text need 252 + 1 + 1 + 1 = 255. The
  // callback's own method is counted apart: 127 Int and a Datetime need 254 + 1 + 1 = 256.
  const Case cases[] = {
      {repeat(Type::Int, 127), {}, ""},
      {repeat(Type::Int, 128), {}, "statement q: its method takes 257 parameter slots"},
      {repeat(Type::Float, 126) + repeat(Type::Text, 1), {Type::Text}, ""},
      {repeat(Type::Int, 127), {Type::Text}, "statement q: its method takes 256 parameter slots"},
      {repeat(Type::Bool, 253), {Type::Text}, ""},
      {{}, repeat(Type::Float, 127), ""},
      {{},
       repeat(Type::Int, 127) + repeat(Type::Datetime, 1),
       "statement q: its callback takes 256 parameter slots"},
  };
  for (const Case& c : cases) {
    std::string failure;
    try {
      body(gen_java::start, {typed(c.params, c.columns)});
    } catch (const error::Failure& e) {
      failure = e.message();
    }
    if (c.failure.empty()) {
      EXPECT_EQ(failure, "");
    } else {
      EXPECT_EQ(failure.rfind(c.failure, 0), 0u) << failure;
      EXPECT_NE(failure.find("more than the 255 of a Java method"), std::string::npos) << failure;
    }
  }
}

// Of the 38 bytes taken off, 18 are Ljava/lang/String; and 15 are tamzo$ with _callback, while 5
// are the two brackets, L, ; and I. That leaves 65497 for the name: 65397 must pass and 65498 must
// fail.
TEST(GenJava, StatementNamePastOneConstantFailsNamingTheLimit) {
  // A query's method descriptor names its callback class, tamzo$q..._callback;
  // parameter and column names are no constants without -g and -parameters.
  // What the descriptor (Ljava/lang/String;Ltamzo$..._callback;)I leaves for the name.
  const std::size_t room = 65535 - 18 - 15 - 5;
  const std::string sql = "SELECT 1 WHERE @" + std::string(70000, 'p');
  auto query = [&](const std::string& name) {
    return statement(sql, stmt::Select{false}, {ra::attr(std::string(70000, 'c'), Type::Int)},
                     slots(sql, {Type::Text}), name);
  };
  EXPECT_NO_THROW(body(gen_java::start, {query(std::string(room - 100, 'q'))}));
  try {
    body(gen_java::start, {query(std::string(room + 1, 'q'))});
    ADD_FAILURE() << "no failure";
  } catch (const error::Failure& e) {
    EXPECT_NE(e.message().find(": its name takes a constant longer than the 65535 bytes of one in "
                               "a Java class file"),
              std::string::npos)
        << e.message().substr(0, 200);
  }
}

TEST(GenJava, ClassPastTheConstantPoolFailsNamingTheLimit) {
  // Each text ends in its own number, since equal strings would share one constant and the pool
  // would not fill.
  auto deletes = [](std::size_t n) {
    std::vector<stmt::Statement> all;
    for (std::size_t i = 0; i < n; ++i)
      all.push_back(statement("DELETE FROM t WHERE id = " + std::to_string(i), stmt::Delete{"t"}));
    return all;
  };
  // javac takes 10,915 of these and refuses one more.
  EXPECT_NO_THROW(body(gen_java::start, deletes(10800)));
  // Between 10800 and 10916 statements nothing is checked, so the generator may refuse somewhat
  // earlier than javac, but not later.
  try {
    body(gen_java::start, deletes(10916));
    ADD_FAILURE() << "no failure";
  } catch (const error::Failure& e) {
    EXPECT_NE(e.message().find(": with it, class tamzo would need more than the 65534 "
                               "constant-pool entries of a Java class file"),
              std::string::npos)
        << e.message();
  }
}

}  // namespace
