// The brace-style printing operations shared by the C++, Java and C# back
// ends: "// " comments, blocks in curly braces, function definitions, structs
// and declaration blocks, and the value-list texts they are made of. All
// write to the printer they are given.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gen/gen.h"

namespace brace {

// A line "// text"; a line feed inside `text` continues the comment on an
// unindented line starting with "// ".
void comment(gen::Printer& out, std::string_view text);
void empty_line(gen::Printer& out);

// "{" at the current level, then one level deeper.
void open_curly(gen::Printer& out);
// One level up, then "}" followed by `tail`.
void close_curly(gen::Printer& out, std::string_view tail = "");

// "struct name" and its opening brace.
void start_struct(gen::Printer& out, std::string_view name);
// "}; // struct name" and an empty line.
void end_struct(gen::Printer& out, std::string_view name);

// "public:" or "private:" one level left of the current one.
void out_public(gen::Printer& out);
void out_private(gen::Printer& out);

// The first line of a function definition: "ret name(type arg, ...)", with
// no blank after an empty `ret`, an argument without a name as its type
// alone, and with a `tail` a blank and the tail (also when the tail is empty).
void func_line(gen::Printer& out, std::string_view ret, std::string_view name,
               std::span<const gen::Value> args, std::optional<std::string_view> tail);

// `body` inside braces, after the line that heads them.
template <class F>
void braced(gen::Printer& out, F&& body) {
  open_curly(out);
  body();
  close_curly(out);
}

// A function definition: func_line, then `body` inside braces.
template <class F>
void func(gen::Printer& out, std::string_view ret, std::string_view name,
          std::span<const gen::Value> args, std::optional<std::string_view> tail, F&& body) {
  func_line(out, ret, name, args, tail);
  braced(out, body);
}

// The line `head`, then `body` inside braces.
template <class F>
void block(gen::Printer& out, std::string_view head, F&& body) {
  out.output(head);
  braced(out, body);
}

// One line "type name;" per value.
void output_value_defs(gen::Printer& out, const gen::Values& values);

// The Java and C# declaration blocks: "kind name" and its opening brace;
// "} // kind name" and an empty line.
void open_block(gen::Printer& out, std::string_view kind, std::string_view name);
void close_block(gen::Printer& out, std::string_view kind, std::string_view name);

// A back end of this family, whose header block is "// " comments closed by
// an empty line.
class Backend : public gen::Backend {
 public:
  explicit Backend(gen::Printer& out) : out_(out) {}
  void comment(std::string_view text) override { brace::comment(out_, text); }
  void empty_line() override { brace::empty_line(out_); }

 protected:
  gen::Printer& out_;
};

namespace values {

// The names of `v` joined by ", ", as a text argument of a line (a
// gen::SelfWriting one: no string is made of it).
struct Names {
  std::span<const gen::Value> v;
  std::size_t size() const;
  char* write(char* out) const;
};
// "type name" of each value of `v` (the type alone for a value without a
// name), joined by ", ", the same way.
struct Declared {
  std::span<const gen::Value> v;
  std::size_t size() const;
  char* write(char* out) const;
};

}  // namespace values

}  // namespace brace
