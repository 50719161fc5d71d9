#include "gen/gen_java.h"

#include <vector>

#include "base/error.h"
#include "gen/brace.h"
#include "gen/code.h"
#include "gen/java_class.h"
#include "gen/naming.h"

namespace gen_java {

namespace {

using gen::format;
using gen::Values;

struct TypeNames {
  const char* lang;  // the Java type
  const char* api;   // the stem of the JDBC getter and setter
};

// By sql::Type: Int, Text, Blob, Float, Bool, Datetime, Any. Int is long and
// Float double, so that 64-bit keys and REAL values keep every digit.
constexpr TypeNames type_names[] = {
    {"long", "Long"},       {"String", "String"},       {"Blob", "Blob"},     {"double", "Double"},
    {"boolean", "Boolean"}, {"Timestamp", "Timestamp"}, {"String", "String"},
};

std::string_view lang_type(sql::Type t) { return type_names[static_cast<int>(t)].lang; }
std::string_view api_type(sql::Type t) { return type_names[static_cast<int>(t)].api; }

const gen::Translate translate(api_type, lang_type);

// Binds slot `index` of the statement held by `pstmt`.
void set_param(gen::Printer& out, std::string_view pstmt, std::size_t index,
               const sql::Param& slot) {
  out.output("%s.set%s(%u, %s);", pstmt, translate.as_api_type(slot.type), index + 1,
             gen::param_name_to_string(slot.id, index));
}

std::string get_column(const ra::Attr& a, std::size_t index) {
  return format("res.get%s(%u)", translate.as_api_type(a.domain), index + 1);
}

// The callback interface of a query; returns its name.
std::string output_schema_binder(gen::Printer& out, std::string_view name, const Values& columns) {
  std::string cb = format("%s_callback", name);
  brace::open_block(out, "public static interface", cb);
  out.output("public void callback(%s);", brace::values::Declared{columns});
  brace::close_block(out, "public static interface", cb);
  return cb;
}

// The local that holds a query's prepared statement while its rows are read:
// no name made from SQL holds a "$", so no argument hides it.
constexpr std::string_view running = "pstmt$";

// The body of a query. Its prepared statement leaves the field while the rows
// are read, so that a call from inside the callback prepares one of its own
// instead of ending these rows (JDBC closes a statement's rows when it runs
// again); whichever finishes first keeps its statement for the next call.
void output_query(gen::Printer& out, std::string_view name, std::string_view sql,
                  const stmt::Statement& s) {
  out.output("PreparedStatement %s = pstmt_%s;", running, name);
  out.output("pstmt_%s = null;", name);
  out.output("if (null == %s)", running);
  out.output("  %s = db.prepareStatement(%s);", running, sql);
  brace::block(out, "try", [&] {
    for (std::size_t i = 0; i < s.params.size(); ++i) set_param(out, running, i, s.params[i]);
    brace::block(out, format("try (ResultSet res = %s.executeQuery())", running), [&] {
      out.output("int count = 0;");
      brace::block(out, "while (res.next())", [&] {
        std::string getters;
        for (std::size_t i = 0; i < s.schema.size(); ++i) {
          if (i > 0) getters += ',';
          getters += get_column(s.schema[i], i);
        }
        out.output("result.callback(%s);", getters);
        out.output("count++;");
      });
      out.output("return count;");
    });
  });
  brace::block(out, "finally", [&] {
    out.output("if (null == pstmt_%s)", name);
    out.output("  pstmt_%s = %s;", name, running);
    out.output("else");
    out.output("  %s.close();", running);
  });
}

void output_update(gen::Printer& out, std::string_view name, std::string_view sql,
                   const stmt::Statement& s) {
  std::string pstmt = format("pstmt_%s", name);
  out.output("if (null == %s)", pstmt);
  out.output("  %s = db.prepareStatement(%s);", pstmt, sql);
  for (std::size_t i = 0; i < s.params.size(); ++i) set_param(out, pstmt, i, s.params[i]);
  out.output("return %s.executeUpdate();", pstmt);
}

// The Java expression of a text cut into `pieces`: the literal of the one
// piece, or the literals of all appended at run time, since javac folds a
// concatenation of constants into one constant, which would not fit. A
// parameter may hide a variable or package name and the class may be named
// StringBuilder, but neither hides the qualified type of `new`.
std::string java_text(const std::vector<std::string_view>& pieces) {
  if (pieces.size() == 1) return code::java_string(pieces[0]);
  std::string out = "new java.lang.StringBuilder()";
  for (std::string_view piece : pieces) {
    out += "\n.append(";
    out += code::java_string(piece);
    out += ')';
  }
  out += "\n.toString()";
  return out;
}

// How a failure names the statement `name` of record `s`: with the line it
// starts on, where it comes from an input.
std::string statement_place(std::string_view name, const stmt::Statement& s) {
  if (s.start.line == 0) return format("statement %s", name);
  return format("statement %s (line %u)", name, s.start.line);
}

// Fails unless a method with the parameters `values` fits in a class file;
// `method` names it in the message after `statement`.
void check_slots(std::string_view statement, std::string_view method, const Values& values) {
  std::size_t slots = java_class::method_slots(values);
  if (slots > java_class::max_method_slots)
    throw error::Failure(
        format("%s: %s takes %u parameter slots, more than the %u of a Java method "
               "(`this` takes one, a long or double two)",
               statement, method, slots, java_class::max_method_slots));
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
    const gen::Value connection[] = {{"aDb", "Connection"}};
    brace::func(out_, "public", name, connection, std::nullopt,
                [&] { out_.output("db = aDb;"); });
    brace::empty_line(out_);
    // Each statement is written before the next one is read.
    naming::StatementNames names(naming::Target::Java, statements);
    for (std::size_t i = 0; std::optional<stmt::Statement> s = statements.next(); ++i)
      generate_code(name, i, std::move(*s), names);
    brace::close_block(out_, "public class", name);
  }

 private:
  // Writes the code of the statement `s` of the class `module`, under the
  // name `names` gives; fails where the code would pass a limit of the class
  // file.
  void generate_code(std::string_view module, std::size_t index, stmt::Statement s,
                     naming::StatementNames& names) {
    std::string name = names.take(code::statement_name(s, index), s);
    // The method's arguments would hide its statement's field.
    std::string field = "pstmt_" + name;
    naming::use_names(s, naming::Target::Java, translate,
                      [&field](std::string_view n) { return n == field; });
    std::string text = gen::get_sql(s, settings_.subst);
    std::vector<std::string_view> pieces = java_class::constant_pieces(text);
    Values args = translate.unique_param_values(s.params);
    Values columns = translate.schema_values(s.schema);
    std::string place = statement_place(name, s);
    if (pool_.add(args, columns, pieces.size()) > java_class::max_pool_entries)
      throw error::Failure(format(
          "%s: with it, class %s would need more than the %u constant-pool entries of a Java "
          "class file; split the statements over several modules",
          place, module, java_class::max_pool_entries));
    if (java_class::longest_name(module, name, args) > java_class::ConstantLimit{}.bytes)
      throw error::Failure(format(
          "%s: its name takes a constant longer than the %u bytes of one in a Java class file",
          place, java_class::ConstantLimit{}.bytes));
    std::string sql = java_text(pieces);
    out_.output("PreparedStatement pstmt_%s;", name);
    brace::empty_line(out_);
    bool has_callback = !s.schema.empty();
    std::string callback;  // the type of the result argument, kept while `args` is used
    if (has_callback) {
      check_slots(place, "its callback", columns);
      callback = output_schema_binder(out_, name, columns);
      args.push_back({"result", callback});
    }
    check_slots(place, "its method", args);
    brace::func(out_, "public int", name, args, "throws SQLException", [&] {
      if (has_callback)
        output_query(out_, name, sql, s);
      else
        output_update(out_, name, sql, s);
    });
    brace::empty_line(out_);
  }

  gen::Settings& settings_;
  java_class::Pool pool_;
};

}  // namespace

std::unique_ptr<gen::Backend> start(gen::Printer& out, gen::Settings& settings) {
  return std::make_unique<Backend>(out, settings);
}

}  // namespace gen_java
