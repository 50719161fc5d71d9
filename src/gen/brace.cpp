/*
 * Prints brace-style source text through a gen::Printer, whose indentation level is the state
 * these functions share. Opening functions raise the level after their line and closing ones lower
 * it before theirs, so calls must be paired. The value lists are written straight into a buffer
 * sized beforehand.
 */
#include "gen/brace.h"


namespace brace {

void comment(gen::Printer& out, std::string_view text) {
  if (text.find('\n') == std::string_view::npos) return out.output("// %s", text);
  out.indent("// ");
  // Each pass writes the text before a line feed and starts the next comment line; the last piece
  // is written after the loop. "a\nb" becomes "// a" and "// b".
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
  // Lowering the level first lines the brace up with the line that heads the block.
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

// The level is restored afterwards, so the members that follow keep their indentation.
void out_access(gen::Printer& out, std::string_view label) {
  out.dec_indent();
  out.output(label);
  out.inc_indent();
}

}  // namespace

void out_public(gen::Printer& out) { out_access(out, "public:"); }
void out_private(gen::Printer& out) { out_access(out, "private:"); }

// For example, "int", "f", one argument "int a" and the tail "const" give "int f(int a) const".
void func_line(gen::Printer& out, std::string_view ret, std::string_view name,
               std::span<const gen::Value> args, std::optional<std::string_view> tail) {
  constexpr std::string_view blank = " ", none;
  out.output("%s%s%s(%s)%s%s", ret, ret.empty() ? none : blank, name, values::Declared{args},
             tail ? blank : none, tail.value_or(none));
}

void output_value_defs(gen::Printer& out, const gen::Values& values) {
  for (const gen::Value& v : values) out.output("%s %s;", v.type, v.name);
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

// An upper bound that counts a separator for every value: "a" and "bc" reserve 7 characters, and
// write uses 5.
std::size_t Names::size() const {
  std::size_t size = 2 * v.size();
  for (const gen::Value& x : v) size += x.name.size();
  return size;
}

char* Names::write(char* out) const {
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i > 0) out = gen::detail::copy(out, ", ");
    out = gen::detail::copy(out, v[i].name);
  }
  return out;
}

// Three extra characters per value cover the separator and the blank before the name.
std::size_t Declared::size() const {
  std::size_t size = 3 * v.size();
  for (const gen::Value& x : v) size += x.type.size() + x.name.size();
  return size;
}

char* Declared::write(char* out) const {
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i > 0) out = gen::detail::copy(out, ", ");
    out = gen::detail::copy(out, v[i].type);
    // A value without a name ends after its type, with no trailing blank.
    if (v[i].name.empty()) continue;
    *out++ = ' ';
    out = gen::detail::copy(out, v[i].name);
  }
  return out;
}

}  // namespace values

}  // namespace brace
