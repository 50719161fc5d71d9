#include "gen/brace.h"

#include <algorithm>

namespace brace {

void comment(gen::Printer& out, std::string_view text) {
  out.indent("// ");
  for (std::size_t at; (at = text.find('\n')) != std::string_view::npos;) {
    out.write(text.substr(0, at));
    out.write("\n// ");
    text.remove_prefix(at + 1);
  }
  out.write(text);
  out.write("\n");
}

void empty_line(gen::Printer& out) { out.write("\n"); }

void open_curly(gen::Printer& out) {
  out.output("{");
  out.inc_indent();
}

void close_curly(gen::Printer& out, std::string_view tail) {
  out.dec_indent();
  if (tail.empty())
    out.output("}");  // the common case, a line with nothing to format
  else
    out.output("}%s", tail);
}

void start_struct(gen::Printer& out, std::string_view name) { open_block(out, "struct", name); }

void end_struct(gen::Printer& out, std::string_view name) {
  out.dec_indent();
  out.output("}; // struct %s", name);
  empty_line(out);
}

namespace {

void out_access(gen::Printer& out, std::string_view label) {
  out.dec_indent();
  out.output(label);
  out.inc_indent();
}

}  // namespace

void out_public(gen::Printer& out) { out_access(out, "public:"); }
void out_private(gen::Printer& out) { out_access(out, "private:"); }

void func_line(gen::Printer& out, std::string_view ret, std::string_view name,
               const gen::Values& args, std::optional<std::string_view> tail) {
  // Written piece by piece, so that the argument list needs no text of its own
  // (measured: cheaper than building it, even in a buffer kept for reuse).
  out.print_indent();
  if (!ret.empty()) {
    out.write(ret);
    out.write(" ");
  }
  out.write(name);
  out.write("(");
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) out.write(", ");
    out.write(args[i].type);
    if (args[i].name.empty()) continue;
    out.write(" ");
    out.write(args[i].name);
  }
  out.write(")");
  if (tail) {
    out.write(" ");
    out.write(*tail);
  }
  out.write("\n");
}

void output_value_defs(gen::Printer& out, const gen::Values& values) {
  for (const gen::Value& v : values) out.output("%s %s;", v.type, v.name);
}

std::string freshname(std::string base, const std::vector<std::string>& taken) {
  while (std::find(taken.begin(), taken.end(), base) != taken.end()) base += '_';
  return base;
}

void open_block(gen::Printer& out, std::string_view kind, std::string_view name) {
  out.output("%s %s", kind, name);
  open_curly(out);
}

void close_block(gen::Printer& out, std::string_view kind, std::string_view name) {
  out.dec_indent();
  out.output("} // %s %s", kind, name);
  empty_line(out);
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
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i > 0) out += ", ";
    out += v[i].type;
    out += ' ';
    out += v[i].name;
  }
  return out;
}

}  // namespace values

}  // namespace brace
