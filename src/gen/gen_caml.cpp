#include "gen/gen_caml.h"

#include "gen/code.h"
#include "gen/naming.h"
#include "base/chars.h"

namespace gen_caml {

namespace {

using gen::format;

const gen::Translate translate(gen::sql_type_name, gen::sql_type_name);

// Neither closes the comment nor opens a nested one.
std::string quote_comment_inline(std::string_view text) {
  return gen::replace_all(gen::replace_all(std::string(text), "*)", "* )"), "(*", "( *");
}

std::string make_comment(std::string_view text) {
  return format("(* %s *)", quote_comment_inline(text));
}

// `s` with its first character in upper or lower case (ASCII letters only).
std::string with_first_case(std::string s, bool upper) {
  if (s.empty()) return s;
  s[0] = upper ? chars::to_upper(s[0]) : chars::to_lower(s[0]);
  return s;
}

bool is_single_row(const stmt::Kind& kind) {
  const stmt::Select* select = std::get_if<stmt::Select>(&kind);
  return select && select->single_row;
}

bool is_callback(const stmt::Statement& s) { return !s.schema.empty() && !is_single_row(s.kind); }

constexpr gen::FormatOf<std::string_view, std::size_t> getter = "(T.get_column_%s stmt %u)";

// The value of the column `index` of the row, as a text argument of a line.
struct Getter {
  const ra::Attr& a;
  std::size_t index;

  std::size_t size() const { return getter.bound(translate.as_api_type(a.domain), index); }
  char* write(char* out) const { return getter.write(out, translate.as_api_type(a.domain), index); }
};

void output_select1_cb(gen::Printer& out, const ra::Schema& schema) {
  out.output("let get_row stmt =");
  out.indented([&] {
    out.output("%s", gen::joined(schema.size(), ", ", [&](std::size_t i) {
                 return Getter{schema[i], i};
               }));
  });
  out.output("in");
}

struct ResultBinder {
  std::string_view function;  // the traits function that runs the statement
  std::string_view binder;
};

// Writes the binder of the result row, if any.
ResultBinder output_schema_binder(gen::Printer& out, const ra::Schema& schema,
                                  const stmt::Kind& kind) {
  if (schema.empty()) return {"execute", ""};
  if (is_single_row(kind)) {
    output_select1_cb(out, schema);
    return {"select1", "get_row"};
  }
  out.output("let invoke_callback stmt =");
  out.indented([&] {
    out.output("callback");
    out.indented([&] {
      for (std::size_t i = 0; i < schema.size(); ++i) out.output("%s", Getter{schema[i], i});
    });
  });
  out.output("in");
  return {"select", "invoke_callback"};
}

void set_param(gen::Printer& out, std::size_t index, const sql::Param& slot) {
  out.output("T.set_param_%s stmt %u %s;", translate.as_api_type(slot.type), index,
             gen::ParamName{slot.id, index});
}

// Writes the parameter binder, if any; returns the text that passes it.
std::string output_params_binder(gen::Printer& out, const sql::Params& params) {
  if (params.empty()) return "(fun _ -> ())";
  out.output("let set_params stmt =");
  out.indented([&] {
    for (std::size_t i = 0; i < params.size(); ++i) set_param(out, i, params[i]);
    out.output("()");
  });
  out.output("in");
  return "set_params";
}

// Writes the code of one statement, its SQL substituted by `subst`, under the
// name `names` gives.
void generate_stmt(gen::Printer& out, gen::Subst subst, std::size_t index, stmt::Statement& s,
                   naming::StatementNames& names, gen::Scratch& scratch) {
  naming::use_names(s, naming::Target::Caml, translate);
  std::string name = names.take(with_first_case(code::statement_name(s, index), false), s);
  std::string args;
  translate.unique_param_values(s.params, scratch.args);
  for (const gen::Value& v : scratch.args) {
    if (!args.empty()) args += ' ';
    args += '~';
    args += v.name;
  }
  if (is_callback(s)) args += " callback";
  out.output("let %s db %s =", name, args);
  out.indented([&] {
    const code::CamlString sql{gen::sql_text(s, subst, scratch.sql)};
    ResultBinder result = output_schema_binder(out, s.schema, s.kind);
    std::string params = output_params_binder(out, s.params);
    out.output("T.%s db %s %s %s", result.function, sql, params, result.binder);
  });
  out.write("\n");
}

class Backend : public gen::Backend {
 public:
  Backend(gen::Printer& out, const gen::Settings& settings) : out_(out), settings_(settings) {}
  void generate(const std::string& name, gen::Statements& statements) override {
    std::string module = with_first_case(name, true);
    out_.output("module %s (T : Tamzo_traits.M) = struct", module);
    out_.write("\n");
    // Each statement is written before the next one is read.
    naming::StatementNames names(naming::Target::Caml, statements);
    std::size_t count = 0;
    out_.indented([&] {
      stmt::Statement s;  // refilled by each statement
      gen::Scratch scratch;
      for (; statements.read(s); ++count)
        generate_stmt(out_, settings_.subst, count, s, names, scratch);
      // Otherwise T would go unused, which OCaml warns of.
      if (count == 0) out_.output("let _ = (module T : Tamzo_traits.M)");
    });
    out_.output("end (* module %s *)", module);
  }
  void comment(std::string_view text) override { out_.indent_endline(make_comment(text)); }
  void empty_line() override { out_.write("\n"); }

 private:
  gen::Printer& out_;
  const gen::Settings& settings_;
};

}  // namespace

std::unique_ptr<gen::Backend> start(gen::Printer& out, gen::Settings& settings) {
  return std::make_unique<Backend>(out, settings);
}

}  // namespace gen_caml
