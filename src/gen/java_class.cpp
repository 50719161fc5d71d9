#include "gen/java_class.h"

namespace java_class {

namespace {

// What the character that UTF-8 byte `c` starts takes in a string constant,
// nothing for a byte inside a character: NUL takes two bytes, and a
// character beyond U+FFFF two surrogates of three.
struct Size {
  std::size_t bytes;
  std::size_t units;  // of UTF-16
};

// The most one byte takes: the bytes and units of a character beyond
// U+FFFF, which its lead byte counts alone.
constexpr Size widest = {6, 2};

Size constant_size(unsigned char c) {
  if (c == 0) return {2, 1};
  if (c < 0x80) return {1, 1};
  if (c < 0xC0) return {0, 0};
  if (c < 0xE0) return {2, 1};
  if (c < 0xF0) return {3, 1};
  return widest;
}

bool is_wide(std::string_view type) { return type == "long" || type == "double"; }

void append_signature(std::string& out, const gen::Values& values) {
  for (const gen::Value& v : values) {
    out += v.type;
    out += ',';
  }
}

// What every class takes whatever its statements: the class and its
// superclass, the connection field and constructor, the attribute names, the
// JDBC methods and types the statements call and declare, the classes of
// try-with-resources. Measured with javac 17 at 138 for a class that uses
// them all, with -g and -parameters; the rest is room to spare.
constexpr std::size_t class_entries = 200;

// Per statement: its field (field reference, name and type, name), its
// method's name, and two per constant of its text.
constexpr std::size_t statement_entries = 4;
// Per query: the method's descriptor (it names the callback), the callback
// class and its name, the interface method reference, the inner class's
// simple name, and the callback's type among the local variables (-g).
constexpr std::size_t query_entries = 6;

}  // namespace

std::vector<std::string_view> constant_pieces(std::string_view text, ConstantLimit limit) {
  // Most texts fit whatever their characters.
  if (text.size() * widest.bytes <= limit.bytes && text.size() * widest.units <= limit.units)
    return {text};
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  Size taken{0, 0};  // by the piece from `start`
  for (std::size_t i = 0; i < text.size(); ++i) {
    Size c = constant_size(static_cast<unsigned char>(text[i]));
    if (c.units > 0 &&
        (taken.bytes + c.bytes > limit.bytes || taken.units + c.units > limit.units)) {
      pieces.push_back(text.substr(start, i - start));
      start = i;
      taken = {0, 0};
    }
    taken.bytes += c.bytes;
    taken.units += c.units;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

std::size_t method_slots(const gen::Values& values) {
  std::size_t slots = 1;
  for (const gen::Value& v : values) slots += is_wide(v.type) ? 2 : 1;
  return slots;
}

std::size_t longest_name(std::string_view module, std::string_view name,
                         const gen::Values& params) {
  // "(", a descriptor per parameter ("Ljava/sql/Timestamp;" the longest),
  // "L<module>$<name>_callback;" and ")I".
  constexpr std::size_t longest_descriptor = 20;
  return module.size() + name.size() + params.size() * longest_descriptor + 15;
}

Pool::Pool() : entries_(class_entries) {}

std::size_t Pool::add(const gen::Values& params, const gen::Values& columns, std::size_t pieces) {
  entries_ += statement_entries + 2 * pieces;
  if (columns.empty()) {
    key_ = "method ";
    append_signature(key_, params);
    if (first()) ++entries_;
  } else {
    entries_ += query_entries;
    key_ = "callback ";
    append_signature(key_, columns);
    if (first()) entries_ += 2;  // name and type, descriptor
  }
  for (const gen::Value& p : params) {
    key_ = "parameter ";
    key_ += p.name;
    if (first()) ++entries_;  // -g and -parameters name them
  }
  return entries_;
}

bool Pool::first() {
  if (counted_.contains(key_)) return false;
  counted_.insert(key_);
  return true;
}

}  // namespace java_class
