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
  std::string_view lang;  // the Java type
  std::string_view api;   // the stem of the JDBC getter and setter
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
             gen::ParamName{slot.id, index});
}

constexpr gen::FormatOf<std::string_view, std::size_t> getter = "res.get%s(%u)";

// The value of the column `index` of the rows, as a text argument of a line.
struct Getter {
  const ra::Attr& a;
  std::size_t index;

  std::size_t size() const { return getter.bound(translate.as_api_type(a.domain), index + 1); }
  char* write(char* out) const {
    return getter.write(out, translate.as_api_type(a.domain), index + 1);
  }
};

// The Java expression of a text cut into `pieces`, as a text argument of a
// line: the literal of the one piece, or the literals of all appended at run
// time, since javac folds a concatenation of constants into one constant,
// which would not fit. A parameter may hide a variable or package name and
// the class may be named StringBuilder, but neither hides the qualified type
// of `new`.
struct JavaText {
  static constexpr std::string_view start = "new java.lang.StringBuilder()";
  static constexpr std::string_view append = "\n.append(";
  static constexpr std::string_view end = "\n.toString()";

  const std::vector<std::string_view>& pieces;

  std::size_t size() const {
    if (pieces.size() == 1) return code::JavaString{pieces[0]}.size();
    std::size_t size = start.size() + end.size();
    for (std::string_view piece : pieces) size += append.size() + code::JavaString{piece}.size() + 1;
    return size;
  }
  char* write(char* out) const {
    using gen::detail::copy;
    if (pieces.size() == 1) return code::JavaString{pieces[0]}.write(out);
    out = copy(out, start);
    for (std::string_view piece : pieces) {
      out = code::JavaString{piece}.write(copy(out, append));
      *out++ = ')';
    }
    return copy(out, end);
  }
};

// The callback interface of a query; returns its name.
std::string output_schema_binder(gen::Printer& out, std::string_view name, const Values& columns) {
  std::string cb = std::string(name) + "_callback";
  brace::open_block(out, "public static interface", cb);
  out.output("public void callback(%s);", brace::values::Declared{columns});
  brace::close_block(out, "public static interface", cb);
  return cb;
}

// The local that holds a query's prepared statement while its rows are read:
// no name made from SQL holds a "$", so no argument hides it.
constexpr std::string_view running = "pstmt$";

// The body of a query. Its prepared statement leaves its field `pstmt` while
// the rows are read, so that a call from inside the callback prepares one of
// its own instead of ending these rows (JDBC closes a statement's rows when it
// runs again); whichever finishes first keeps its statement for the next call.
void output_query(gen::Printer& out, std::string_view pstmt, const JavaText& sql,
                  const stmt::Statement& s) {
  out.output("PreparedStatement %s = %s;", running, pstmt);
  out.output("%s = null;", pstmt);
  out.output("if (null == %s)", running);
  out.output("  %s = db.prepareStatement(%s);", running, sql);
  brace::block(out, "try", [&] {
    for (std::size_t i = 0; i < s.params.size(); ++i) set_param(out, running, i, s.params[i]);
    out.output("try (ResultSet res = %s.executeQuery())", running);
    brace::braced(out, [&] {
      out.output("int count = 0;");
      brace::block(out, "while (res.next())", [&] {
        out.output("result.callback(%s);", gen::joined(s.schema.size(), ",", [&](std::size_t i) {
                     return Getter{s.schema[i], i};
                   }));
        out.output("count++;");
      });
      out.output("return count;");
    });
  });
  brace::block(out, "finally", [&] {
    out.output("if (null == %s)", pstmt);
    out.output("  %s = %s;", pstmt, running);
    out.output("else");
    out.output("  %s.close();", running);
  });
}

void output_update(gen::Printer& out, std::string_view pstmt, const JavaText& sql,
                   const stmt::Statement& s) {
  out.output("if (null == %s)", pstmt);
  out.output("  %s = db.prepareStatement(%s);", pstmt, sql);
  for (std::size_t i = 0; i < s.params.size(); ++i) set_param(out, pstmt, i, s.params[i]);
  out.output("return %s.executeUpdate();", pstmt);
}

// How a failure names the statement `name` of record `s`: with the line it
// starts on, where it comes from an input.
std::string statement_place(std::string_view name, const stmt::Statement& s) {
  if (s.start.line == 0) return format("statement %s", name);
  return format("statement %s (line %u)", name, s.start.line);
}

// Fails unless a method with the parameters `values` fits in a class file;
// `method` names it in the message after the statement `name` of `s`.
void check_slots(std::string_view name, const stmt::Statement& s, std::string_view method,
                 const Values& values) {
  std::size_t slots = java_class::method_slots(values);
  if (slots > java_class::max_method_slots)
    throw error::Failure(
        format("%s: %s takes %u parameter slots, more than the %u of a Java method "
               "(`this` takes one, a long or double two)",
               statement_place(name, s), method, slots, java_class::max_method_slots));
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
    stmt::Statement s;  // refilled by each statement
    for (std::size_t i = 0; statements.read(s); ++i) generate_code(name, i, s, names);
    brace::close_block(out_, "public class", name);
  }

 private:
  // Writes the code of the statement `s` of the class `module`, under the
  // name `names` gives; fails where the code would pass a limit of the class
  // file.
  void generate_code(std::string_view module, std::size_t index, stmt::Statement& s,
                     naming::StatementNames& names) {
    std::string name = names.take(code::statement_name(s, index), s);
    // The method's arguments would hide its statement's field.
    std::string field = "pstmt_" + name;
    naming::use_names(s, naming::Target::Java, translate,
                      [&field](std::string_view n) { return n == field; });
    std::string_view text = gen::sql_text(s, settings_.subst, scratch_.sql);
    std::vector<std::string_view> pieces = java_class::constant_pieces(text);
    Values& args = scratch_.args;
    translate.unique_param_values(s.params, args);
    Values& columns = scratch_.columns;
    translate.schema_values(s.schema, columns);
    if (pool_.add(args, columns, pieces.size()) > java_class::max_pool_entries)
      throw error::Failure(format(
          "%s: with it, class %s would need more than the %u constant-pool entries of a Java "
          "class file; split the statements over several modules",
          statement_place(name, s), module, java_class::max_pool_entries));
    if (java_class::longest_name(module, name, args) > java_class::ConstantLimit{}.bytes)
      throw error::Failure(format(
          "%s: its name takes a constant longer than the %u bytes of one in a Java class file",
          statement_place(name, s), java_class::ConstantLimit{}.bytes));
    const JavaText sql{pieces};
    out_.output("PreparedStatement %s;", field);
    brace::empty_line(out_);
    bool has_callback = !s.schema.empty();
    std::string callback;  // the type of the result argument, kept while `args` is used
    if (has_callback) {
      check_slots(name, s, "its callback", columns);
      callback = output_schema_binder(out_, name, columns);
      args.push_back({"result", callback});
    }
    check_slots(name, s, "its method", args);
    brace::func(out_, "public int", name, args, "throws SQLException", [&] {
      if (has_callback)
        output_query(out_, field, sql, s);
      else
        output_update(out_, field, sql, s);
    });
    brace::empty_line(out_);
  }

  gen::Settings& settings_;
  java_class::Pool pool_;
  gen::Scratch scratch_;
};

}  // namespace

std::unique_ptr<gen::Backend> start(gen::Printer& out, gen::Settings& settings) {
  return std::make_unique<Backend>(out, settings);
}

}  // namespace gen_java
