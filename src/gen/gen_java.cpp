#include "gen/gen_java.h"

#include <vector>

#include "gen/brace.h"
#include "gen/code.h"
#include "gen/naming.h"

namespace gen_java {

namespace {

using gen::format;
using gen::Values;

struct TypeNames {
  const char* lang;  // the Java type
  const char* api;   // the stem of the JDBC getter and setter
};

// By sql::Type: Int, Text, Blob, Float, Bool, Datetime, Any.
constexpr TypeNames type_names[] = {
    {"int", "Int"},         {"String", "String"},       {"Blob", "Blob"},     {"float", "Float"},
    {"boolean", "Boolean"}, {"Timestamp", "Timestamp"}, {"String", "String"},
};

std::string_view lang_type(sql::Type t) { return type_names[static_cast<int>(t)].lang; }
std::string_view api_type(sql::Type t) { return type_names[static_cast<int>(t)].api; }

const gen::Translate translate(api_type, lang_type);

void set_param(gen::Printer& out, std::string_view name, std::size_t index,
               const sql::Param& slot) {
  out.output("pstmt_%s.set%s(%u, %s);", name, translate.as_api_type(slot.type), index + 1,
             gen::param_name_to_string(slot.id, index));
}

std::string get_column(const ra::Attr& a, std::size_t index) {
  return format("res.get%s(%u)", translate.as_api_type(a.domain), index + 1);
}

// The callback interface of a query; returns its name.
std::string output_schema_binder(gen::Printer& out, std::string_view name,
                                 const ra::Schema& schema) {
  std::string cb = format("%s_callback", name);
  brace::open_block(out, "public static interface", cb);
  out.output("public void callback(%s);", brace::values::declare(translate.schema_values(schema)));
  brace::close_block(out, "public static interface", cb);
  return cb;
}

// Writes the code of one statement, its SQL substituted by `subst`, under the
// name `names` gives.
void generate_code(gen::Printer& out, gen::Subst subst, std::size_t index, stmt::Statement s,
                   naming::StatementNames& names) {
  std::string name = names.take(code::statement_name(s, index), s);
  // The method's arguments would hide its statement's field.
  std::string field = "pstmt_" + name;
  naming::use_names(s, naming::Target::Java, translate,
                    [&field](std::string_view n) { return n == field; });
  std::string sql = code::java_string(gen::get_sql(s, subst));
  Values args = translate.unique_param_values(s.params);
  out.output("PreparedStatement pstmt_%s;", name);
  brace::empty_line(out);
  bool has_callback = !s.schema.empty();
  std::string callback;  // the type of the result argument, kept while `args` is used
  if (has_callback) {
    callback = output_schema_binder(out, name, s.schema);
    args.push_back({"result", callback});
  }
  brace::func(out, "public int", name, args, "throws SQLException", [&] {
    out.output("if (null == pstmt_%s)", name);
    out.output("  pstmt_%s = db.prepareStatement(%s);", name, sql);
    for (std::size_t i = 0; i < s.params.size(); ++i) set_param(out, name, i, s.params[i]);
    if (has_callback) {
      out.output("ResultSet res = pstmt_%s.executeQuery();", name);
      out.output("int count = 0;");
      out.output("while (res.next())");
      brace::open_curly(out);
      std::string getters;
      for (std::size_t i = 0; i < s.schema.size(); ++i) {
        if (i > 0) getters += ',';
        getters += get_column(s.schema[i], i);
      }
      out.output("result.callback(%s);", getters);
      out.output("count++;");
      brace::close_curly(out);
      out.output("return count;");
    } else {
      out.output("return pstmt_%s.executeUpdate();", name);
    }
  });
  brace::empty_line(out);
}

class Backend : public brace::Backend {
 public:
  Backend(gen::Printer& out, gen::Settings& settings) : brace::Backend(out), settings_(settings) {}
  void generate(const std::string& name, gen::Statements& statements) override {
    settings_.subst = gen::Subst::Unnamed;
    out_.output("import java.sql.*;");
    brace::empty_line(out_);
    brace::open_block(out_, "public class", name);
    out_.output("Connection db;");
    brace::empty_line(out_);
    brace::func(out_, "public", name, {{"aDb", "Connection"}}, std::nullopt,
                [&] { out_.output("db = aDb;"); });
    brace::empty_line(out_);
    // Each statement is written before the next one is read.
    naming::StatementNames names(naming::Target::Java, statements);
    for (std::size_t i = 0; std::optional<stmt::Statement> s = statements.next(); ++i)
      generate_code(out_, settings_.subst, i, std::move(*s), names);
    brace::close_block(out_, "public class", name);
  }

 private:
  gen::Settings& settings_;
};

}  // namespace

std::unique_ptr<gen::Backend> start(gen::Printer& out, gen::Settings& settings) {
  return std::make_unique<Backend>(out, settings);
}

}  // namespace gen_java
