#include "gen/gen_csharp.h"

#include <vector>

#include "gen/brace.h"
#include "gen/code.h"

namespace gen_csharp {

namespace {

using gen::format;
using gen::output;
using gen::Values;

// By sql::Type: Int, Text, Blob, Float, Bool, Datetime, Any. Each text is the
// C# type, the DbType member and the stem of the reader's getter at once.
constexpr const char* type_names[] = {"Int64",   "String",   "String", "Double",
                                      "Boolean", "DateTime", "String"};

std::string_view type_name(sql::Type t) { return type_names[static_cast<int>(t)]; }

const gen::Translate translate(type_name, type_name);

std::string get_column(const ra::Attr& a, std::size_t index) {
  return format("reader.Get%s(%u)", type_name(a.domain), index);
}

// A "/** ... */" comment; no line of it can close the comment early.
void comment_doc(const std::vector<std::string>& lines) {
  output("/**");
  for (const std::string& line : lines) output(gen::replace_all(line, "*/", "* /"));
  output("*/");
}

void comment_xml(std::string_view text, const std::vector<gen::Value>& pairs) {
  std::vector<std::string> lines{"<summary>"};
  for (std::size_t at; (at = text.find('\n')) != std::string_view::npos; text.remove_prefix(at + 1))
    lines.emplace_back(text.substr(0, at));
  lines.emplace_back(text);
  lines.emplace_back("</summary>");
  for (const gen::Value& p : pairs)
    lines.push_back(format("<param name=\"%s\">%s</param>", p.name, p.type));
  comment_doc(lines);
}

void set_param(std::size_t index, const gen::Value& v) {
  std::string p = gen::default_name("param", index);
  output("IDbDataParameter %s = _cmd.CreateParameter();", p);
  output("%s.ParameterName = \"@%s\";", p, v.name);
  output("%s.DbType = DbType.%s;", p, v.type);
  output("_cmd.Parameters.Add(%s);", p);
}

void output_params_binder(const Values& args) {
  for (std::size_t i = 0; i < args.size(); ++i) set_param(i, args[i]);
  output("_cmd.Prepare();");
}

// The loop over the rows of execute_reader(args), with `body` inside it.
template <class F>
void foreach_reader(const Values& args, F&& body) {
  output("foreach (var reader in execute_reader(%s))", brace::values::inline_(args));
  brace::open_curly();
  body();
  brace::close_curly();
}

void output_rows(const ra::Schema& schema, const Values& args) {
  if (schema.size() == 1) {
    brace::func(format("public IEnumerable<%s>", type_name(schema[0].domain)), "rows", args,
                std::nullopt, [&] {
                  foreach_reader(args,
                                 [&] { output("yield return %s;", get_column(schema[0], 0)); });
                });
    return;
  }
  brace::open_block("public class", "row");
  for (std::size_t i = 0; i < schema.size(); ++i)
    output("public readonly %s %s;", type_name(schema[i].domain), gen::name_of(schema[i], i));
  brace::empty_line();
  brace::func("public", "row", {{"reader", "IDataReader"}}, std::nullopt, [&] {
    for (std::size_t i = 0; i < schema.size(); ++i)
      output("%s = %s;", gen::name_of(schema[i], i), get_column(schema[i], i));
  });
  brace::close_block("public class", "row");
  brace::func("public IEnumerable<row>", "rows", args, std::nullopt,
              [&] { foreach_reader(args, [] { output("yield return new row(reader);"); }); });
}

void func_execute(const stmt::Statement& s) {
  Values args = translate.unique_param_values(s.params);
  bool is_query = !s.schema.empty();
  std::string columns = brace::values::declare(translate.schema_values(s.schema));
  if (is_query) {
    output("public delegate void callback(%s);", columns);
    brace::empty_line();
  }
  comment_xml("execute query", is_query ? Values{{"result", columns}} : Values{});
  brace::func(is_query ? "public IEnumerable<IDataReader>" : "public int",
              is_query ? "execute_reader" : "execute", args, std::nullopt, [&] {
                output("if (null == _cmd)");
                brace::open_curly();
                output("_cmd = _conn.CreateCommand();");
                output("_cmd.CommandText = sql;");
                output_params_binder(args);
                brace::close_curly();
                output("if (null != CommandTimeout) _cmd.CommandTimeout = CommandTimeout.Value;");
                for (std::size_t i = 0; i < args.size(); ++i)
                  output("((IDbDataParameter)_cmd.Parameters[%u]).Value = %s;", i, args[i].name);
                if (is_query) {
                  output("IDataReader reader = _cmd.ExecuteReader();");
                  output("while (reader.Read())");
                  brace::open_curly();
                  output("yield return reader;");
                  brace::close_curly();
                  output("reader.Close();");
                } else {
                  output("return _cmd.ExecuteNonQuery();");
                }
              });
  if (!is_query) return;
  brace::empty_line();
  Values with_result = args;
  with_result.push_back({"result", "callback"});
  brace::func("public int", "execute", with_result, std::nullopt, [&] {
    output("int count = 0;");
    foreach_reader(args, [&] {
      std::vector<std::string> getters;
      for (std::size_t i = 0; i < s.schema.size(); ++i)
        getters.push_back(get_column(s.schema[i], i));
      output("result(%s);", brace::values::join(getters));
      output("count++;");
    });
    output("return count;");
  });
  brace::empty_line();
  output_rows(s.schema, args);
}

// Writes the class of one statement; returns its name.
std::string generate_code(std::size_t index, stmt::Statement& s) {
  code::use_identifiers(s);
  std::string name = code::statement_name(s, index);
  std::string sql = code::java_string(gen::get_sql(s));
  brace::open_block("public class", name);
  output("IDbCommand _cmd;");
  output("IDbConnection _conn;");
  output("public int? CommandTimeout;");
  output("static string sql = %s;", sql);
  brace::empty_line();
  brace::func("public", name, {{"db", "IDbConnection"}}, std::nullopt, [] {
    output("_cmd = null;");
    output("_conn = db;");
  });
  brace::empty_line();
  func_execute(s);
  brace::close_block("public class", name);
  return name;
}

void generate_all(const std::vector<std::string>& names) {
  brace::open_block("public class", "all");
  output("public readonly IDbConnection db;");
  for (const std::string& n : names) output("public %s %s;", n, n);
  brace::empty_line();
  brace::func("public", "all", {{"db", "IDbConnection"}}, std::nullopt, [&] {
    output("this.db = db;");
    for (const std::string& n : names) output("%s = new %s(db);", n, n);
  });
  brace::close_block("public class", "all");
}

class Backend : public brace::Backend {
 public:
  void generate(const std::string& name, gen::Statements& statements) override {
    gen::subst_mode = gen::Subst::Named;
    for (const char* u : {"System", "System.Data", "System.Collections.Generic"})
      output("using %s;", u);
    brace::empty_line();
    brace::open_block("namespace", name);
    std::vector<stmt::Statement> all;
    while (std::optional<stmt::Statement> s = statements.next()) all.push_back(std::move(*s));
    std::vector<std::string> names;
    names.reserve(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) names.push_back(generate_code(i, all[i]));
    generate_all(names);
    brace::close_block("namespace", name);
  }
};

}  // namespace

std::unique_ptr<gen::Backend> start() { return std::make_unique<Backend>(); }

}  // namespace gen_csharp
