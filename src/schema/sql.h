// The SQL vocabulary shared by every subsystem: types, column constraints,
// conflict algorithms and the parameter record of one placeholder.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sql {

// `Any` means not known; it is last so that "concrete" means "not Any".
enum class Type { Int, Text, Blob, Float, Bool, Datetime, Any };

// "Int", "Text", "Blob", "Float", "Bool", "Datetime" or "Any".
std::string_view to_string(Type t);

// The type of one column that holds values of `a` and of `b` (a compound
// query's, an INSERT ... SELECT's target): the type itself when they agree,
// Any when either is Any, Float for Int and Float; nothing when they cannot
// share a column.
std::optional<Type> shared_type(Type a, Type b);

enum class ConflictAlgo { Ignore, Replace, Abort, Fail, Rollback };
std::string_view to_string(ConflictAlgo a);

// A column constraint; recognised in table definitions, never kept in a schema.
struct Constraint {
  enum class Kind { PrimaryKey, NotNull, Unique, Autoincrement, OnConflict };
  Kind kind;
  ConflictAlgo algo = ConflictAlgo::Abort;  // meaningful for OnConflict only
  bool operator==(const Constraint&) const = default;
};
// "PrimaryKey", ..., "OnConflict Replace".
std::string to_string(const Constraint& c);

// Byte offsets of a placeholder in its statement's SQL text, end exclusive.
struct Pos {
  std::size_t start = 0;
  std::size_t end = 0;
  bool operator==(const Pos&) const = default;
};

// Identity of one placeholder: its name without the prefix character ("id"
// for "@id"), absent for "?", and where it stands in the text.
struct ParamId {
  std::optional<std::string> name;
  Pos pos;
  bool operator==(const ParamId&) const = default;
};

struct Param {
  ParamId id;
  Type type = Type::Any;
  bool operator==(const Param&) const = default;
};

// Every placeholder occurrence of a statement, in text order, unmerged.
using Params = std::vector<Param>;

// Moves the records of `from` to the end of `to`; `from` keeps its room,
// and most often had no records.
inline void append(Params& to, Params&& from) {
  if (!from.empty()) to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// ((Some "id", (26, 29)), Int)
std::string render(const Param& p);

}  // namespace sql
