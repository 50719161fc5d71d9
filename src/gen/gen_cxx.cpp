#include "gen/gen_cxx.h"

#include <vector>

#include "gen/brace.h"
#include "gen/code.h"

namespace gen_cxx {

namespace {

using gen::format;
using gen::output;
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
void struct_params(std::string_view name, const Values& values, F&& body) {
  brace::start_struct(name);
  brace::output_value_defs(values);
  brace::empty_line();
  body();
  brace::end_struct(name);
}

// `value` is the column's entry in the schema's value list.
void column_action(std::string_view action, const ra::Attr& a, std::size_t index,
                   const gen::Value& value) {
  output("Traits::%s_column_%s(row, %u, %s);", action, translate.as_api_type(a.domain), index,
         value.name);
}

void set_param(std::string_view target, std::size_t index, const sql::Param& slot) {
  output("Traits::set_param(%s, %s, %u);", target, gen::param_name_to_string(slot.id, index),
         index);
}

const Values get_args{{"row", "typename Traits::row"}, {"result", "T"}};
const Values bind_args{{"row", "typename Traits::row"}};
const Values stmt_member{{"stmt", "typename Traits::statement"}};
const Values connection_arg{{"db", "typename Traits::connection"}};

// get(row, result) reads every column and hands them to result; bind(row)
// attaches every column.
void mthd(std::string_view action, bool is_get, const ra::Schema& schema, const Values& values) {
  brace::func("void", action, is_get ? get_args : bind_args, std::nullopt, [&] {
    for (std::size_t i = 0; i < schema.size(); ++i) column_action(action, schema[i], i, values[i]);
    if (is_get) output("result(%s);", brace::values::inline_(values));
  });
}

void output_schema_binder(const ra::Schema& schema) {
  Values values = translate.schema_values(schema);
  brace::out_private();
  output("template <class T>");
  struct_params("output", values, [&] {
    output("enum { count = %u };", schema.size());
    brace::empty_line();
    mthd("get", true, schema, values);
    mthd("bind", false, schema, values);
  });
}

// Writes the params struct for a statement with slots, whose distinct values
// are `v`; returns the binder's name.
std::string_view output_params_binder(const sql::Params& params, const Values& v) {
  if (params.empty()) return "typename Traits::no_params";
  brace::out_private();
  struct_params("params", v, [&] {
    brace::func("", "params", v, value_inits(v), [] {});
    brace::empty_line();
    brace::comment("binding slots in a query (one param may be bound several times)");
    output("enum { count = %u };", params.size());
    brace::empty_line();
    std::vector<std::string> taken{"params"};
    for (const gen::Value& x : v) taken.push_back(x.name);
    std::string target = brace::freshname("target", taken);
    output("template <class T>");
    brace::func("void", "set_params", {{target, "T&"}}, std::nullopt, [&] {
      for (std::size_t i = 0; i < params.size(); ++i) set_param(target, i, params[i]);
    });
    brace::empty_line();
  });
  return "params";
}

// Writes the struct of one statement; returns its name.
std::string make_stmt(std::size_t index, stmt::Statement& s) {
  code::use_identifiers(s);
  std::string name = code::statement_name(s, index);
  std::string sql = gen::get_sql(s);
  std::string init;
  init.reserve(sql.size() + 32);  // the literal and the text around it, in one allocation
  init += ": stmt(db,TAMZO_STR(";
  code::append_c_string(init, sql);
  init += "))";
  struct_params(name, stmt_member, [&] {
    brace::func("", name, connection_arg, init, [] {});
    bool has_output = !s.schema.empty();
    if (has_output) output_schema_binder(s.schema);
    Values args = arg_translate.unique_param_values(s.params);
    std::string_view params_binder = output_params_binder(s.params, args);
    brace::out_public();
    if (has_output) output("template<class T>");
    std::string arg_names = brace::values::inline_(args);
    if (has_output) args.push_back({"result", "T"});
    brace::func("bool", "operator()", args, std::nullopt, [&] {
      if (has_output)
        output("return stmt.select(result,output<T>(),%s(%s));", params_binder, arg_names);
      else
        output("return stmt.execute(%s(%s));", params_binder, arg_names);
    });
  });
  return name;
}

void make_all(std::string_view name, const std::vector<std::string>& stmts) {
  std::string tail;  // ": a(db), b(db)", or "" for no statements
  for (const std::string& s : stmts) {
    output("%s %s;", s, s);
    tail += tail.empty() ? ": " : ", ";
    tail += s;
    tail += "(db)";
  }
  brace::empty_line();
  brace::func("", name, connection_arg, tail, [] {});
}

class Backend : public brace::Backend {
 public:
  void generate(const std::string& name, gen::Statements& statements) override {
    output("#pragma once");
    brace::empty_line();
    output("template <class Traits>");
    brace::start_struct(name);
    std::vector<stmt::Statement> all;
    while (std::optional<stmt::Statement> s = statements.next()) all.push_back(std::move(*s));
    std::vector<std::string> names;
    names.reserve(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) names.push_back(make_stmt(i, all[i]));
    make_all(name, names);
    brace::end_struct(name);
  }
};

}  // namespace

std::unique_ptr<gen::Backend> start() { return std::make_unique<Backend>(); }

}  // namespace gen_cxx
