#include "gen/gen_cxx.h"

#include <algorithm>
#include <span>
#include <vector>

#include "gen/brace.h"
#include "gen/code.h"
#include "gen/naming.h"

namespace gen_cxx {

namespace {

using gen::format;
using gen::Values;

// By sql::Type: Int, Text, Blob, Float, Bool, Datetime, Any.
constexpr std::string_view lang_types[] = {
    "typename Traits::Int",   "typename Traits::Text", "typename Traits::Blob",
    "typename Traits::Float", "typename Traits::Bool", "typename Traits::Datetime",
    "typename Traits::Any",
};

std::string_view lang_type(sql::Type t) { return lang_types[static_cast<int>(t)]; }

const gen::Translate translate(gen::sql_type_name, lang_type);

// Arguments are passed by const reference: the language types with
// " const&", made once.
const std::vector<std::string> arg_types = [] {
  std::vector<std::string> out;
  for (std::string_view t : lang_types) out.push_back(std::string(t) + " const&");
  return out;
}();

std::string_view arg_type(sql::Type t) { return arg_types[static_cast<int>(t)]; }

const gen::Translate arg_translate(gen::sql_type_name, arg_type);

// ": a(a),b(b)", or "" for no values.
std::string value_inits(const Values& v) {
  std::string out;
  for (const gen::Value& x : v) {
    out += out.empty() ? ": " : ",";
    out += x.name;
    out += '(';
    out += x.name;
    out += ')';
  }
  return out;
}

// "struct name", the members `values`, then `body`, inside the struct's braces.
template <class F>
void struct_params(gen::Printer& out, std::string_view name, const Values& values, F&& body) {
  brace::start_struct(out, name);
  brace::output_value_defs(out, values);
  brace::empty_line(out);
  body();
  brace::end_struct(out, name);
}

// `value` is the column's entry in the schema's value list.
void column_action(gen::Printer& out, std::string_view action, const ra::Attr& a, std::size_t index,
                   const gen::Value& value) {
  out.output("Traits::%s_column_%s(row, %u, %s);", action, translate.as_api_type(a.domain), index,
             value.name);
}

void set_param(gen::Printer& out, std::string_view target, std::size_t index,
               const sql::Param& slot) {
  out.output("Traits::set_param(%s, %s, %u);", target, gen::ParamName{slot.id, index},
             index);
}

const Values get_args{{"row", "typename Traits::row"}, {"result", "T"}};
const Values bind_args{{"row", "typename Traits::row"}};
const Values stmt_member{{"stmt", "typename Traits::statement"}};
// The constructor's parameter list, written as it stands where the module
// has statements; a module without statements does not use its connection.
constexpr std::string_view connection_params = "(typename Traits::connection db)";
const Values unused_connection_arg{{"", "typename Traits::connection"}};

// get(row, result) reads every column and hands them to result; bind(row)
// attaches every column.
void mthd(gen::Printer& out, std::string_view action, bool is_get, const ra::Schema& schema,
          const Values& values) {
  brace::func(out, "void", action, is_get ? get_args : bind_args, std::nullopt, [&] {
    for (std::size_t i = 0; i < schema.size(); ++i)
      column_action(out, action, schema[i], i, values[i]);
    if (is_get) out.output("result(%s);", brace::values::Names{values});
  });
}

void output_schema_binder(gen::Printer& out, const ra::Schema& schema, Values& values) {
  translate.schema_values(schema, values);
  brace::out_private(out);
  out.output("template <class T>");
  struct_params(out, "output", values, [&] {
    out.output("enum { count = %u };", schema.size());
    brace::empty_line(out);
    mthd(out, "get", true, schema, values);
    mthd(out, "bind", false, schema, values);
  });
}

// "target", with "_" appended while it is "params" or one of the names of `v`.
std::string target_name(const Values& v) {
  auto taken = [&v](std::string_view n) {
    return n == "params" ||
           std::any_of(v.begin(), v.end(), [n](const gen::Value& x) { return x.name == n; });
  };
  std::string target = "target";
  while (taken(target)) target += '_';
  return target;
}

// Writes the params struct for a statement with slots, whose distinct values
// are `v`; returns the binder's name.
std::string_view output_params_binder(gen::Printer& out, const sql::Params& params,
                                      const Values& v) {
  if (params.empty()) return "typename Traits::no_params";
  brace::out_private(out);
  struct_params(out, "params", v, [&] {
    brace::func(out, "", "params", v, value_inits(v), [] {});
    brace::empty_line(out);
    out.output("// binding slots in a query (one param may be bound several times)");
    out.output("enum { count = %u };", params.size());
    brace::empty_line(out);
    const gen::Value target[] = {{target_name(v), "T&"}};
    out.output("template <class T>");
    brace::func(out, "void", "set_params", target, std::nullopt, [&] {
      for (std::size_t i = 0; i < params.size(); ++i) set_param(out, target[0].name, i, params[i]);
    });
    brace::empty_line(out);
  });
  return "params";
}

// Writes the struct of one statement, its SQL substituted by `subst`; returns
// its name, which `names` gives.
std::string make_stmt(gen::Printer& out, gen::Subst subst, std::size_t index, stmt::Statement& s,
                      naming::StatementNames& names, gen::Scratch& scratch) {
  naming::use_names(s, naming::Target::Cxx, translate);
  std::string name = names.take(code::statement_name(s, index), s);
  std::string_view sql = gen::sql_text(s, subst, scratch.sql);
  struct_params(out, name, stmt_member, [&] {
    // brace::func's line, with the literal written in place.
    out.output("%s(typename Traits::connection db) : stmt(db,TAMZO_STR(%s))", name,
               code::CxxString{sql});
    brace::braced(out, [] {});
    bool has_output = !s.schema.empty();
    if (has_output) output_schema_binder(out, s.schema, scratch.columns);
    Values& args = scratch.args;
    arg_translate.unique_param_values(s.params, args);
    std::string_view params_binder = output_params_binder(out, s.params, args);
    brace::out_public(out);
    if (has_output) out.output("template<class T>");
    if (has_output) args.push_back({"result", "T"});
    brace::func(out, "bool", "operator()", args, std::nullopt, [&] {
      brace::values::Names arg_names{std::span(args).first(args.size() - has_output)};
      if (has_output)
        out.output("return stmt.select(result,output<T>(),%s(%s));", params_binder, arg_names);
      else
        out.output("return stmt.execute(%s(%s));", params_binder, arg_names);
    });
  });
  return name;
}

// The module's members, then its constructor, whose line initialises every
// member: written piece by piece, as with many statements it is long (8 MB
// for 400,000), and a copy of it would double the memory the end needs.
void make_all(gen::Printer& out, std::string_view name, const std::vector<std::string>& stmts) {
  for (const std::string& s : stmts) out.output("%s %s;", s, s);
  brace::empty_line(out);
  if (stmts.empty()) {
    brace::func(out, "", name, unused_connection_arg, std::nullopt, [] {});
    return;
  }
  out.indent(name);
  out.write(connection_params);
  std::string_view separator = " : ";
  for (const std::string& s : stmts) {
    out.write(separator);
    out.write(s);
    out.write("(db)");
    separator = ", ";
  }
  out.write("\n");
  brace::braced(out, [] {});
}

class Backend : public brace::Backend {
 public:
  Backend(gen::Printer& out, const gen::Settings& settings)
      : brace::Backend(out), settings_(settings) {}
  void generate(const std::string& name, gen::Statements& statements) override {
    out_.output("#pragma once");
    brace::empty_line(out_);
    out_.output("template <class Traits>");
    brace::start_struct(out_, name);
    gen::ReadAllFirst input(statements, settings_.debug > 0);
    // A member of the module's struct cannot take the struct's name.
    naming::StatementNames given(naming::Target::Cxx, input,
                                 [&name](std::string_view n) { return n == name; });
    std::vector<std::string> names;  // all the module's constructor needs of the statements
    stmt::Statement s;  // refilled by each statement
    gen::Scratch scratch;
    for (std::size_t i = 0; input.read(s); ++i)
      names.push_back(make_stmt(out_, settings_.subst, i, s, given, scratch));
    make_all(out_, name, names);
    brace::end_struct(out_, name);
  }

 private:
  const gen::Settings& settings_;
};

}  // namespace

std::unique_ptr<gen::Backend> start(gen::Printer& out, gen::Settings& settings) {
  return std::make_unique<Backend>(out, settings);
}

}  // namespace gen_cxx
