#include "gen/gen_java.h"

#include <gtest/gtest.h>

#include "backend_test_util.h"

namespace {

using backend_test::body;
using backend_test::slots;
using backend_test::statement;
using sql::Type;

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
    PreparedStatement pstmt = pstmt_select_1;
    pstmt_select_1 = null;
    if (null == pstmt)
      pstmt = db.prepareStatement("SELECT str FROM test WHERE id=?");
    try
    {
      pstmt.setLong(1, _0);
      try (ResultSet res = pstmt.executeQuery())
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
        pstmt_select_1 = pstmt;
      else
        pstmt.close();
    }
  }

} // public class tamzo

)--");
}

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
  EXPECT_NE(out.find("      pstmt.setLong(1, id);\n      pstmt.setLong(2, id);\n"),
            std::string::npos);
  EXPECT_NE(out.find("result.callback(res.getLong(1),res.getString(2),res.getDouble(3));"),
            std::string::npos);
  EXPECT_EQ(settings.subst, gen::Subst::Unnamed);
}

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

}  // namespace
