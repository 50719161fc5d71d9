#include "gen/brace.h"

#include <array>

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
               std::span<const gen::Value> args, std::optional<std::string_view> tail) {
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

namespace {

constexpr std::string_view separator = ", ";

// The pieces of each value that `pieces` gives, the values joined by ", ".
template <class Pieces>
std::size_t joined_size(std::span<const gen::Value> v, Pieces pieces) {
  std::size_t size = v.empty() ? 0 : separator.size() * (v.size() - 1);
  for (const gen::Value& x : v)
    for (std::string_view piece : pieces(x)) size += piece.size();
  return size;
}
template <class Pieces>
char* write_joined(char* out, std::span<const gen::Value> v, Pieces pieces) {
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i > 0) out = gen::detail::copy(out, separator);
    for (std::string_view piece : pieces(v[i])) out = gen::detail::copy(out, piece);
  }
  return out;
}

std::array<std::string_view, 1> name(const gen::Value& x) { return {x.name}; }
std::array<std::string_view, 3> declared(const gen::Value& x) { return {x.type, " ", x.name}; }

}  // namespace

std::size_t Names::size() const { return joined_size(v, name); }
char* Names::write(char* out) const { return write_joined(out, v, name); }
std::size_t Declared::size() const { return joined_size(v, declared); }
char* Declared::write(char* out) const { return write_joined(out, v, declared); }

}  // namespace values

}  // namespace brace
