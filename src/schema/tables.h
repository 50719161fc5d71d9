// The table registry: every table the input has defined so far, newest first.
// The only state that lives across statements.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "schema/ra.h"

namespace tables {

bool by_name(std::string_view name, const ra::Table& t);

// The first table of `list` named `name`; Failure("no such table NAME") when
// there is none.
const ra::Table& get_from(const std::vector<ra::Table>& list, std::string_view name);

// The registered table `name`; Failure("no such table NAME") when absent.
const ra::Table& get(std::string_view name);
const ra::Schema& get_schema(std::string_view name);
// Fails as get() does; does nothing otherwise.
void check(std::string_view name);
// Whether a table of that name is registered.
bool exists(std::string_view name);

// Registers `t` in front; Failure("table NAME already exists") when the name
// is taken, the registry then unchanged.
void add(ra::Table t);
// Failure("no such table NAME") when not registered.
void drop(std::string_view name);

// Adds or drops a column of the registered table `name` through the schema
// algebra, whose failures leave the table unchanged. Nothing happens when no
// table has that name.
void alter_add(std::string_view name, const ra::Attr& a, const ra::schema::Position& pos);
void alter_drop(std::string_view name, std::string_view column);

// Every table, newest first, one per line on standard output.
void print();
// Empties the registry.
void reset();

// Statements parsed side by side must see the registry as it would stand had
// they run one after another. While a View numbered `n` lives on a thread,
// lookups there see only tables added by statements numbered up to `n`, and
// tables added there are numbered `n`; without one, every table is seen and
// added tables are numbered 0. Lookups may run on several threads while one
// adds a table; dropping and altering need the registry to themselves, and
// only they invalidate the references handed out.
class View {
 public:
  explicit View(std::uint64_t n);
  ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

 private:
  std::uint64_t outer_;
};

}  // namespace tables
