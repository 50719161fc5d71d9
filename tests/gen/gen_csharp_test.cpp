/*
 * Checks the C# classes that gen_csharp writes: one class per statement, and a class "all" that
 * holds an instance of each over one connection. Hand-built statements pass through body(), and
 * the returned text is compared whole or searched for fragments. The generated query classes route
 * both the callback form and the rows() form through execute_reader, so reading and parameter
 * handling live in one place.
 */
#include "gen/gen_csharp.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "backend_test_util.h"

namespace {

using backend_test::body;
using backend_test::slots;
using backend_test::statement;
using sql::Type;

// The generated command is created and prepared on the first run and kept; later runs set just the
// timeout and the parameter values. A query object holds one open reader: _reader stays set while
// rows are being read, so starting a second enumeration on the same object throws. The finally
// block clears it even when the caller stops early and disposes the enumerator, which makes the
// object usable again.
TEST(GenCsharp, CreateAndSelect) {
  // The same string goes to the statement and to slots(), since slots records offsets into it.
  // Here "?" covers 30 to 31, the range that reads "@_0" in the output although body() is called
  // with Subst::None.
  const std::string select = "SELECT str FROM test WHERE id=?";
  EXPECT_EQ(
      body(gen_csharp::start,
           {statement("CREATE TABLE test (id INT, str TEXT, name TEXT)", stmt::Create{"test"}),
            statement(select, stmt::Select{false}, {ra::attr("str", Type::Text)},
                      slots(select, {Type::Int}))}),
      R"--(using System;
using System.Data;
using System.Collections.Generic;

namespace tamzo
{
  public class create_test
  {
    IDbCommand _cmd;
    IDbConnection _conn;
    public int? CommandTimeout;
    static string sql = "CREATE TABLE test (id INT, str TEXT, name TEXT)";

    public create_test(IDbConnection db)
    {
      _cmd = null;
      _conn = db;
    }

    /**
    <summary>
    execute query
    </summary>
    */
    public int execute()
    {
      if (null == _cmd)
      {
        _cmd = _conn.CreateCommand();
        _cmd.CommandText = sql;
        _cmd.Prepare();
      }
      if (null != CommandTimeout) _cmd.CommandTimeout = CommandTimeout.Value;
      return _cmd.ExecuteNonQuery();
    }
  } // public class create_test

  public class select_1
  {
    IDbCommand _cmd;
    IDbConnection _conn;
    IDataReader _reader;
    public int? CommandTimeout;
    static string sql = "SELECT str FROM test WHERE id=@_0";

    public select_1(IDbConnection db)
    {
      _cmd = null;
      _conn = db;
    }

    public delegate void callback(String str);

    /**
    <summary>
    execute query
    </summary>
    <param name="result">String str</param>
    */
    public IEnumerable<IDataReader> execute_reader(Int64 _0)
    {
      if (null != _reader) throw new InvalidOperationException(GetType().FullName + " is still reading rows: it cannot run again until they are read or disposed");
      if (null == _cmd)
      {
        _cmd = _conn.CreateCommand();
        _cmd.CommandText = sql;
        IDbDataParameter param_0 = _cmd.CreateParameter();
        param_0.ParameterName = "@_0";
        param_0.DbType = DbType.Int64;
        _cmd.Parameters.Add(param_0);
        _cmd.Prepare();
      }
      if (null != CommandTimeout) _cmd.CommandTimeout = CommandTimeout.Value;
      ((IDbDataParameter)_cmd.Parameters[0]).Value = _0;
      try
      {
        using (_reader = _cmd.ExecuteReader())
        {
          while (_reader.Read())
          {
            yield return _reader;
          }
        }
      }
      finally
      {
        _reader = null;
      }
    }

    public int execute(Int64 _0, callback result)
    {
      int count = 0;
      foreach (var reader in execute_reader(_0))
      {
        result(reader.IsDBNull(0) ? default(String) : reader.GetString(0));
        count++;
      }
      return count;
    }

    public IEnumerable<String> rows(Int64 _0)
    {
      foreach (var reader in execute_reader(_0))
      {
        yield return reader.IsDBNull(0) ? default(String) : reader.GetString(0);
      }
    }
  } // public class select_1

  public class all
  {
    public readonly IDbConnection db;
    public create_test create_test;
    public select_1 select_1;

    public all(IDbConnection db)
    {
      this.db = db;
      create_test = new create_test(db);
      select_1 = new select_1(db);
    }
  } // public class all

} // namespace tamzo

)--");
}

// Two columns, one parameter used twice, types that differ from the SQL names.
TEST(GenCsharp, RowClassAndParameterSetOnce) {
  // Mixes an unnamed slot with a name used twice: three slots but two distinct parameters. The
  // first becomes @_0 after its position, while both @id slots keep their text and share param_1.
  const std::string sql = "SELECT f, d FROM t WHERE id = ? OR id > @id OR id < @id";
  // Kept in a variable rather than passed as a mode, so that the test can see what the run leaves
  // in it.
  gen::Settings settings{gen::Subst::Unnamed};
  std::string out = body(gen_csharp::start,
                         {statement(sql, stmt::Select{true},
                                    {ra::attr("f", Type::Float), ra::attr("d", Type::Datetime)},
                                    slots(sql, {Type::Int, Type::Int, Type::Int}))},
                         settings);
  // With two columns rows() yields objects of a generated row class; the single-column query in
  // CreateAndSelect yields plain String values instead. The fragment ending in Prepare() shows
  // that param_1 is the last parameter added, and the one ending in "try" that its value is the
  // last one set.
  const char* fragments[] = {
      "static string sql = \"SELECT f, d FROM t WHERE id = @_0 OR id > @id OR id < @id\";",
      "public delegate void callback(Double f, DateTime d);",
      "execute_reader(Int64 _0, Int64 id)\n",
      R"(        param_1.ParameterName = "@id";
        param_1.DbType = DbType.Int64;
        _cmd.Parameters.Add(param_1);
        _cmd.Prepare();
)",
      "((IDbDataParameter)_cmd.Parameters[1]).Value = id;\n      try\n",
      ("result(reader.IsDBNull(0) ? default(Double) : reader.GetDouble(0), "
       "reader.IsDBNull(1) ? default(DateTime) : reader.GetDateTime(1));"),
      R"(    public class row
    {
      public readonly Double f;
      public readonly DateTime d;

      public row(IDataReader reader)
      {
        f = reader.IsDBNull(0) ? default(Double) : reader.GetDouble(0);
        d = reader.IsDBNull(1) ? default(DateTime) : reader.GetDateTime(1);
      }
    } // public class row

    public IEnumerable<row> rows(Int64 _0, Int64 id)
    {
      foreach (var reader in execute_reader(_0, id))
      {
        yield return new row(reader);
      }
    }
  } // public class select_0
)",
  };
  for (const char* f : fragments) EXPECT_NE(out.find(f), std::string::npos) << f << "\n" << out;
  // A third parameter object would mean that the second @id slot had been declared again.
  EXPECT_EQ(out.find("param_2"), std::string::npos);
  // The run starts as Unnamed and must end as Named, because the C# text refers to parameters by
  // name whatever mode was asked for.
  EXPECT_EQ(settings.subst, gen::Subst::Named);
}

// Each type's read of a column, a NULL giving the type's default.
TEST(GenCsharp, ColumnReads) {
  // The order matters: the index inside each expected read is the entry's position in this array,
  // for example 3 for Float. A type inserted in the middle shifts the indexes of all entries after
  // it.
  const std::pair<Type, std::string> cases[] = {
      {Type::Int, "reader.IsDBNull(0) ? default(Int64) : reader.GetInt64(0)"},
      {Type::Text, "reader.IsDBNull(1) ? default(String) : reader.GetString(1)"},
      {Type::Blob, "reader.IsDBNull(2) ? default(String) : reader.GetString(2)"},
      {Type::Float, "reader.IsDBNull(3) ? default(Double) : reader.GetDouble(3)"},
      {Type::Bool, "reader.IsDBNull(4) ? default(Boolean) : reader.GetBoolean(4)"},
      {Type::Datetime, "reader.IsDBNull(5) ? default(DateTime) : reader.GetDateTime(5)"},
      {Type::Any,
       "reader.IsDBNull(6) ? default(String) : Convert.ToString(reader.GetValue(6), "
       "System.Globalization.CultureInfo.InvariantCulture)"},
  };
  // Built from the same array, so column n has the type of case n and is named after it.
  ra::Schema columns;
  for (const auto& c : cases)
    columns.push_back(ra::attr(std::string(sql::to_string(c.first)), c.first));
  // The SQL text plays no part in the columns; the back end takes them from the schema.
  std::string out =
      body(gen_csharp::start, {statement("SELECT * FROM t", stmt::Select{}, columns)});
  for (const auto& [type, read] : cases) {
    // The "name = read;" form is the assignment in the row constructor. It exists here because
    // there are several columns, and the name ties each read to its own member.
    std::string member = std::string(sql::to_string(type)) + " = " + read + ";";
    EXPECT_NE(out.find(member), std::string::npos) << member << "\n" << out;
  }
}

// The class "all" is written even when it has no statements to hold, and its constructor still
// stores the connection.
TEST(GenCsharp, NoStatements) {
  EXPECT_EQ(body(gen_csharp::start, {}), R"(using System;
using System.Data;
using System.Collections.Generic;

namespace tamzo
{
  public class all
  {
    public readonly IDbConnection db;

    public all(IDbConnection db)
    {
      this.db = db;
    }
  } // public class all

} // namespace tamzo

)");
}

}  // namespace
