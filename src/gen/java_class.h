// What one Java class file holds at most, where the generated class can come
// near it: the bytes of a string constant, the parameter slots of a method
// and the entries of the constant pool.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "gen/gen.h"

namespace java_class {

// How long a string constant may be: the class file holds 65,535 bytes of
// modified UTF-8, and javac takes 65,534 UTF-16 units at most. It refuses a
// longer literal, also one folded from a concatenation of constants.
struct ConstantLimit {
  std::size_t bytes = 65535;
  std::size_t units = 65534;
};

// `text` cut into pieces that each fit in a string constant, never inside a
// character: `text` itself when it fits.
std::vector<std::string_view> constant_pieces(std::string_view text, ConstantLimit limit = {});

// The bytes of the longest constant that names the code of a statement
// `name` of class `module` with the parameters `params`: at most the
// method's descriptor, which for a query names the callback class
// `module$name_callback`. Parameter and column names are constants only
// with -g or -parameters, and not counted. Names are ASCII identifiers, the
// module's name aside.
std::size_t longest_name(std::string_view module, std::string_view name, const gen::Values& params);

// The parameter slots a method has, `this` included.
constexpr std::size_t max_method_slots = 255;

// The slots of the parameters `values` of an instance method, `this`
// included: long and double take two, any other type one.
std::size_t method_slots(const gen::Values& values);

// The entries a constant pool holds (its count, one more, is two bytes).
constexpr std::size_t max_pool_entries = 65534;

// An upper bound of the constant-pool entries javac gives the generated class,
// with or without debugging information (-g, -parameters), counted statement
// by statement: the entries of its field, method and callback interface and
// of its text's constants; descriptors and parameter names are counted once.
class Pool {
 public:
  Pool();
  // Adds one statement: `params` the parameters of its method, `columns` the
  // arguments of its callback (none for a statement without rows), `pieces`
  // the constants of its text. Returns the entries counted so far.
  std::size_t add(const gen::Values& params, const gen::Values& columns, std::size_t pieces);

 private:
  // Adds key_ to what is counted once; whether it was new. Each new key
  // counts an entry, so the set stays within the pool's size.
  bool first();

  std::size_t entries_;
  std::unordered_set<std::string> counted_;
  std::string key_;  // built for each lookup, in memory kept from one to the next
};

}  // namespace java_class
