// The statement record: what the driver delivers to the generators for every
// statement it read and parsed.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "stmt/props.h"
#include "schema/ra.h"
#include "schema/sql.h"

namespace stmt {

struct Select {
  bool single_row = false;  // known to return at most one row
  bool operator==(const Select&) const = default;
};
struct Insert {
  // Present when the statement ends after VALUES: the columns that receive
  // values, which the driver turns into named placeholders.
  std::optional<ra::Schema> columns;
  std::string table;
  bool operator==(const Insert&) const = default;
};
struct Create {
  std::string table;
  bool operator==(const Create&) const = default;
};
struct CreateIndex {
  std::string index;
  bool operator==(const CreateIndex&) const = default;
};
struct Update {
  std::optional<std::string> table;  // absent for an UPDATE of several sources
  bool operator==(const Update&) const = default;
};
struct Delete {
  std::string table;
  bool operator==(const Delete&) const = default;
};
struct Alter {
  std::string table;
  bool operator==(const Alter&) const = default;
};
struct Drop {
  std::string table;
  bool operator==(const Drop&) const = default;
};
struct Other {
  bool operator==(const Other&) const = default;
};

using Kind = std::variant<Select, Insert, Create, CreateIndex, Update, Delete, Alter, Drop, Other>;

// Where a statement's text starts in its input: line and column (in bytes),
// both counted from 1; both 0 for a record made without an input.
struct Place {
  unsigned line = 0;
  unsigned column = 0;
  bool operator==(const Place&) const = default;
};

struct Statement {
  ra::Schema schema;  // result columns; empty when no rows are returned
  sql::Params params;
  Kind kind;
  props::Props props;  // always holds "sql"
  Place start = {};
  bool operator==(const Statement&) const = default;
};

// Debug renderings: Select true, Create "t", Update None, Insert (None, "t"), Other.
std::string kind_to_string(const Kind& k);
// [((None, (30, 31)), Int); ((Some "id", (40, 43)), Text)]
std::string params_to_string(const sql::Params& p);

}  // namespace stmt
