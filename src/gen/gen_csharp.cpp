#include "gen/gen_csharp.h"

#include <charconv>
#include <span>
#include <vector>

#include "gen/brace.h"
#include "gen/code.h"
#include "gen/naming.h"

namespace gen_csharp {

namespace {

using gen::format;
using gen::Values;

// By sql::Type: Int, Text, Blob, Float, Bool, Datetime, Any. Each text is the
// C# type, the DbType member and (but for Any) the stem of the reader's
// getter at once.
constexpr std::string_view type_names[] = {"Int64",   "String",   "String", "Double",
                                      "Boolean", "DateTime", "String"};

std::string_view type_name(sql::Type t) { return type_names[static_cast<int>(t)]; }

const gen::Translate translate(type_name, type_name);

// A NULL reads as the type's default (null, 0, 0.0, false, DateTime.MinValue):
// the reader's getters throw on it. A column of type Any is read as text,
// whatever SQL type it holds (GetString throws on a number).
constexpr gen::FormatOf<std::size_t, std::string_view, std::string_view, std::size_t> typed_getter =
    "reader.IsDBNull(%u) ? default(%s) : reader.Get%s(%u)";
constexpr gen::FormatOf<std::size_t, std::string_view, std::size_t> any_getter =
    "reader.IsDBNull(%u) ? default(%s) : Convert.ToString(reader.GetValue(%u), "
    "System.Globalization.CultureInfo.InvariantCulture)";

// The value of the column `index` of the reader, as a text argument of a line.
struct Getter {
  const ra::Attr& a;
  std::size_t index;

  std::size_t size() const {
    std::string_view t = type_name(a.domain);
    return a.domain == sql::Type::Any ? any_getter.bound(index, t, index)
                                      : typed_getter.bound(index, t, t, index);
  }
  char* write(char* out) const {
    std::string_view t = type_name(a.domain);
    return a.domain == sql::Type::Any ? any_getter.write(out, index, t, index)
                                      : typed_getter.write(out, index, t, t, index);
  }
};

// The "/** ... */" comment of execute or execute_reader; for a query, with
// the columns its callback takes. Those are identifiers and type names, so
// no line of the comment can close it early.
void comment_execute(gen::Printer& out, const Values* columns) {
  out.output("/**");
  out.output("<summary>");
  out.output("execute query");
  out.output("</summary>");
  if (columns) out.output("<param name=\"result\">%s</param>", brace::values::Declared{*columns});
  out.output("*/");
}

// Whether `name` is one of the locals param_0, param_1, ... that set_param
// declares for `count` arguments.
bool is_param_local(std::string_view name, std::size_t count) {
  constexpr std::string_view prefix = "param_";
  if (!name.starts_with(prefix)) return false;
  std::string_view digits = name.substr(prefix.size());
  std::size_t k = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
  return error == std::errc() && end == digits.data() + digits.size() && k < count &&
         name == gen::default_name("param", k);
}

void set_param(gen::Printer& out, std::size_t index, const gen::Value& v) {
  out.output("IDbDataParameter param_%u = _cmd.CreateParameter();", index);
  out.output("param_%u.ParameterName = \"@%s\";", index, v.name);
  out.output("param_%u.DbType = DbType.%s;", index, v.type);
  out.output("_cmd.Parameters.Add(param_%u);", index);
}

void output_params_binder(gen::Printer& out, const Values& args) {
  for (std::size_t i = 0; i < args.size(); ++i) set_param(out, i, args[i]);
  out.output("_cmd.Prepare();");
}

// The loop over the rows of execute_reader(args), with `body` inside it.
template <class F>
void foreach_reader(gen::Printer& out, std::span<const gen::Value> args, F&& body) {
  out.output("foreach (var reader in execute_reader(%s))", brace::values::Names{args});
  brace::braced(out, body);
}

// What rows() of a query of one column returns, by the column's sql::Type.
constexpr std::string_view single_rows[] = {
    "public IEnumerable<Int64>",  "public IEnumerable<String>",   "public IEnumerable<String>",
    "public IEnumerable<Double>", "public IEnumerable<Boolean>", "public IEnumerable<DateTime>",
    "public IEnumerable<String>",
};

const gen::Value reader_arg[] = {{"reader", "IDataReader"}};
const gen::Value connection_arg[] = {{"db", "IDbConnection"}};

void output_rows(gen::Printer& out, const ra::Schema& schema, std::span<const gen::Value> args) {
  if (schema.size() == 1) {
    brace::func(out, single_rows[static_cast<int>(schema[0].domain)], "rows", args, std::nullopt,
                [&] {
                  foreach_reader(out, args,
                                 [&] { out.output("yield return %s;", Getter{schema[0], 0}); });
                });
    return;
  }
  // use_names gave every column a name.
  brace::open_block(out, "public class", "row");
  for (std::size_t i = 0; i < schema.size(); ++i)
    out.output("public readonly %s %s;", type_name(schema[i].domain), schema[i].name);
  brace::empty_line(out);
  brace::func(out, "public", "row", reader_arg, std::nullopt, [&] {
    for (std::size_t i = 0; i < schema.size(); ++i)
      out.output("%s = %s;", schema[i].name, Getter{schema[i], i});
  });
  brace::close_block(out, "public class", "row");
  brace::func(out, "public IEnumerable<row>", "rows", args, std::nullopt, [&] {
    foreach_reader(out, args, [&] { out.output("yield return new row(reader);"); });
  });
}

// The body of execute_reader for a query, of execute otherwise: the command
// made and prepared at the first call, the arguments set, the command run.
// A query's reader is disposed however the enumeration ends (read to the
// end, left early, a callback's exception), and a run started while it is
// open is refused before it changes the command's parameters. The refusal
// names the class at run time, so that all classes share one literal: the
// literals of an assembly share a heap of 16 MiB.
void execute_body(gen::Printer& out, const Values& args, bool is_query) {
  if (is_query)
    out.output(
        "if (null != _reader) throw new InvalidOperationException(GetType().FullName + "
        "\" is still reading rows: it cannot run again until they are read or disposed\");");
  brace::block(out, "if (null == _cmd)", [&] {
    out.output("_cmd = _conn.CreateCommand();");
    out.output("_cmd.CommandText = sql;");
    output_params_binder(out, args);
  });
  out.output("if (null != CommandTimeout) _cmd.CommandTimeout = CommandTimeout.Value;");
  for (std::size_t i = 0; i < args.size(); ++i)
    out.output("((IDbDataParameter)_cmd.Parameters[%u]).Value = %s;", i, args[i].name);
  if (!is_query) {
    out.output("return _cmd.ExecuteNonQuery();");
    return;
  }
  // The field is cleared even when Dispose throws.
  brace::block(out, "try", [&] {
    brace::block(out, "using (_reader = _cmd.ExecuteReader())", [&] {
      brace::block(out, "while (_reader.Read())", [&] { out.output("yield return _reader;"); });
    });
  });
  brace::block(out, "finally", [&] { out.output("_reader = null;"); });
}

void func_execute(gen::Printer& out, const stmt::Statement& s, gen::Scratch& scratch) {
  Values& args = scratch.args;
  translate.unique_param_values(s.params, args);
  bool is_query = !s.schema.empty();
  Values& columns = scratch.columns;
  translate.schema_values(s.schema, columns);
  if (is_query) {
    out.output("public delegate void callback(%s);", brace::values::Declared{columns});
    brace::empty_line(out);
  }
  comment_execute(out, is_query ? &columns : nullptr);
  brace::func(out, is_query ? "public IEnumerable<IDataReader>" : "public int",
              is_query ? "execute_reader" : "execute", args, std::nullopt,
              [&] { execute_body(out, args, is_query); });
  if (!is_query) return;
  brace::empty_line(out);
  // execute takes execute_reader's arguments and the callback.
  args.push_back({"result", "callback"});
  std::span<const gen::Value> reader_args = std::span(args).first(args.size() - 1);
  brace::func(out, "public int", "execute", args, std::nullopt, [&] {
    out.output("int count = 0;");
    foreach_reader(out, reader_args, [&] {
      out.output("result(%s);", gen::joined(s.schema.size(), ", ", [&](std::size_t i) {
                   return Getter{s.schema[i], i};
                 }));
      out.output("count++;");
    });
    out.output("return count;");
  });
  brace::empty_line(out);
  output_rows(out, s.schema, reader_args);
}

// Writes the class of one statement, its SQL substituted by `subst`; returns
// its name, which `names` gives.
std::string generate_code(gen::Printer& out, gen::Subst subst, std::size_t index,
                          stmt::Statement& s, naming::StatementNames& names,
                          gen::Scratch& scratch) {
  const std::size_t slots = s.params.size();  // at least one per argument
  naming::use_names(s, naming::Target::Csharp, translate,
                    [slots](std::string_view n) { return is_param_local(n, slots); });
  std::string name = names.take(code::statement_name(s, index), s);
  code::CsharpString sql{gen::sql_text(s, subst, scratch.sql)};
  brace::open_block(out, "public class", name);
  out.output("IDbCommand _cmd;");
  out.output("IDbConnection _conn;");
  if (!s.schema.empty()) out.output("IDataReader _reader;");
  out.output("public int? CommandTimeout;");
  out.output("static string sql = %s;", sql);
  brace::empty_line(out);
  brace::func(out, "public", name, connection_arg, std::nullopt, [&] {
    out.output("_cmd = null;");
    out.output("_conn = db;");
  });
  brace::empty_line(out);
  func_execute(out, s, scratch);
  brace::close_block(out, "public class", name);
  return name;
}

void generate_all(gen::Printer& out, const std::vector<std::string>& names) {
  brace::open_block(out, "public class", "all");
  out.output("public readonly IDbConnection db;");
  for (const std::string& n : names) out.output("public %s %s;", n, n);
  brace::empty_line(out);
  brace::func(out, "public", "all", connection_arg, std::nullopt, [&] {
    out.output("this.db = db;");
    for (const std::string& n : names) out.output("%s = new %s(db);", n, n);
  });
  brace::close_block(out, "public class", "all");
}

class Backend : public brace::Backend {
 public:
  Backend(gen::Printer& out, gen::Settings& settings) : brace::Backend(out), settings_(settings) {}
  void generate(const std::string& name, gen::Statements& statements) override {
    settings_.subst = gen::Subst::Named;
    for (const char* u : {"System", "System.Data", "System.Collections.Generic"})
      out_.output("using %s;", u);
    brace::empty_line(out_);
    brace::open_block(out_, "namespace", name);
    gen::ReadAllFirst input(statements, settings_.debug > 0);
    naming::StatementNames given(naming::Target::Csharp, input);
    std::vector<std::string> names;  // all the class "all" needs of the statements
    stmt::Statement s;  // refilled by each statement
    gen::Scratch scratch;
    for (std::size_t i = 0; input.read(s); ++i)
      names.push_back(generate_code(out_, settings_.subst, i, s, given, scratch));
    generate_all(out_, names);
    brace::close_block(out_, "namespace", name);
  }

 private:
  gen::Settings& settings_;
};

}  // namespace

std::unique_ptr<gen::Backend> start(gen::Printer& out, gen::Settings& settings) {
  return std::make_unique<Backend>(out, settings);
}

}  // namespace gen_csharp
