#include "gen/brace.h"

#include <algorithm>

namespace brace {

void comment(std::string_view text) {
  gen::indent("// ");
  for (std::size_t at; (at = text.find('\n')) != std::string_view::npos;) {
    gen::write(text.substr(0, at));
    gen::write("\n// ");
    text.remove_prefix(at + 1);
  }
  gen::write(text);
  gen::write("\n");
}

void empty_line() { gen::write("\n"); }

void open_curly() {
  gen::output("{");
  gen::inc_indent();
}

void close_curly(std::string_view tail) {
  gen::dec_indent();
  if (tail.empty())
    gen::output("}");  // the common case, a line with nothing to format
  else
    gen::output("}%s", tail);
}

void start_struct(std::string_view name) { open_block("struct", name); }

void end_struct(std::string_view name) {
  gen::dec_indent();
  gen::output("}; // struct %s", name);
  empty_line();
}

namespace {

void out_access(std::string_view label) {
  gen::dec_indent();
  gen::output(label);
  gen::inc_indent();
}

}  // namespace

void out_public() { out_access("public:"); }
void out_private() { out_access("private:"); }

namespace {

// Appends "type name" of each value, joined by ", ".
void append_declared(std::string& out, const gen::Values& v) {
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i > 0) out += ", ";
    out += v[i].type;
    out += ' ';
    out += v[i].name;
  }
}

}  // namespace

void func_line(std::string_view ret, std::string_view name, const gen::Values& args,
               std::optional<std::string_view> tail) {
  // Kept from call to call, so that the argument list costs no allocation;
  // its text is printed before the next call.
  static std::string declared;
  declared.clear();
  append_declared(declared, args);
  gen::output("%s%s%s(%s)%s%s", ret, ret.empty() ? "" : " ", name, declared, tail ? " " : "",
              tail ? *tail : "");
}

void output_value_defs(const gen::Values& values) {
  for (const gen::Value& v : values) gen::output("%s %s;", v.type, v.name);
}

std::string freshname(std::string base, const std::vector<std::string>& taken) {
  while (std::find(taken.begin(), taken.end(), base) != taken.end()) base += '_';
  return base;
}

void open_block(std::string_view kind, std::string_view name) {
  gen::output("%s %s", kind, name);
  open_curly();
}

void close_block(std::string_view kind, std::string_view name) {
  gen::dec_indent();
  gen::output("} // %s %s", kind, name);
  empty_line();
}

namespace values {

std::string join(const std::vector<std::string>& texts) {
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ", ";
    out += texts[i];
  }
  return out;
}

std::string inline_(const gen::Values& v) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i > 0) out += ", ";
    out += v[i].name;
  }
  return out;
}

std::string declare(const gen::Values& v) {
  std::string out;
  append_declared(out, v);
  return out;
}

}  // namespace values

}  // namespace brace
