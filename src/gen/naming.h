// Names in the code of the four code back ends (C++, Java, C#, OCaml): SQL
// names made into identifiers that compile in the target, clear of its
// keywords and of the names its generated code uses itself, and distinct
// where they share a scope. runtime/README.md lists the reserved names.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gen/gen.h"
#include "stmt/statements.h"
#include "stmt/stmt.h"

namespace naming {

enum class Target { Cxx, Java, Csharp, Caml };

// What a name names; each has the scope of its own in the generated code.
enum class Role { Statement, Column, Param };

// Whether `name` is a keyword of `target` or a name that the target's
// generated code uses beside a `role` name; `query` says whether the
// statement returns rows, which reserves more parameter names.
bool is_reserved(Target target, Role role, std::string_view name, bool query);

// Whether the back end takes a name for itself that depends on the
// statement (Java's field pstmt_NAME); nothing when empty.
using Taken = std::function<bool(std::string_view name)>;

// Makes `names` distinct: the first of equal names keeps it, each later one
// gets the first of NAME_2, NAME_3, ... that no name of the list has, nor
// one given before, and that `is_free` accepts.
void make_distinct(std::vector<std::string>& names,
                   const std::function<bool(std::string_view)>& is_free);

// Renames the columns and parameters of `s` into the names of `target`,
// which every later use reads (value lists, binding code, substituted SQL):
// identifiers (code::identifier) with OCaml's labels starting in lower
// case, "_" appended to a reserved one or one `taken`, then distinct in
// the statement. Each column is one name; the slots with one name (or one
// unnamed slot) and one type in the language (`types`) are one parameter.
void use_names(stmt::Statement& s, Target target, const gen::Translate& types,
               const Taken& taken = {});

// Where each statement name of a module was given: line and the next
// suffix to try. A flat table probed linearly: a module may name hundreds of
// thousands of statements, and a node per name made the lookups miss the
// cache.
class GivenNames {
 public:
  struct Given {
    unsigned line;         // where the statement of that name starts
    unsigned next_suffix;  // where the search for a free NAME_k goes on
  };
  // The entry of `name`, made from `fresh` when there is none, and whether
  // it was made; the entry lasts until the next emplace.
  std::pair<Given*, bool> emplace(std::string_view name, Given fresh);
  bool contains(std::string_view name) const;

 private:
  // 24 bytes, since there is one for each name and half as many more.
  struct Slot {
    std::size_t offset = 0;    // of the name in text_
    std::uint32_t length = 0;  // of the name; 0 for an empty slot (names are never empty)
    std::uint32_t hash = 0;    // the low bits of the name's hash
    Given given{};
  };
  // The slot holding `name`, or the empty one where it would go.
  std::size_t slot(std::string_view name, std::uint32_t hash) const;
  void grow();

  std::string text_;  // the names, one after the other
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

// The statement names of one module, given in statement order.
class StatementNames {
 public:
  // Warnings go to `statements`; no statement is named by `taken`.
  StatementNames(Target target, stmt::Statements& statements, Taken taken = {})
      : target_(target), statements_(statements), taken_(std::move(taken)) {}

  // `name`, the target's identifier for `s`, with "_" appended when it is
  // reserved; a name given before gets the next free suffix _2, _3, ...,
  // with a warning about `s` naming the line of the first.
  std::string take(std::string name, const stmt::Statement& s);

 private:
  Target target_;
  stmt::Statements& statements_;
  Taken taken_;
  GivenNames given_;
};

}  // namespace naming
