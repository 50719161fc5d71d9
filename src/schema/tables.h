// The table registry: every table the input has defined so far, newest first.
// The only state that lives across statements; the driver keeps one per run.
#pragma once

#include <list>
#include <string_view>
#include <vector>

#include "base/names.h"
#include "schema/ra.h"

namespace tables {

// Table names match as names::equal says, here and in the registry.
bool by_name(std::string_view name, const ra::Table& t);

// The first table of `list` named `name`; Failure("no such table NAME") when
// there is none.
const ra::Table& get_from(const std::vector<ra::Table>& list, std::string_view name);

class Registry {
 public:
  Registry() = default;
  // The index views the names held in the list.
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // The registered table `name`; Failure("no such table NAME") when absent.
  const ra::Table& get(std::string_view name) const;
  const ra::Schema& get_schema(std::string_view name) const;
  // Fails as get() does; does nothing otherwise.
  void check(std::string_view name) const;
  // Whether a table of that name is registered.
  bool exists(std::string_view name) const;
  // The registered table `name`, or null.
  const ra::Table* find(std::string_view name) const { return lookup(name); }

  // Registers `t` in front, knowing whether its column names are distinct
  // (ra::Table::distinct); Failure("table NAME already exists") when the
  // name is taken, the registry then unchanged.
  void add(ra::Table t);
  // Failure("no such table NAME") when not registered.
  void drop(std::string_view name);

  // Adds or drops a column of the registered table `name` through the schema
  // algebra, whose failures leave the table unchanged. Nothing happens when
  // no table has that name.
  void alter_add(std::string_view name, const ra::Attr& a, const ra::schema::Position& pos);
  void alter_drop(std::string_view name, std::string_view column);
  // Renames a column: "missing attribute : FROM" when the table lacks it,
  // "Already has column TO" when the new name is taken.
  void alter_rename(std::string_view name, std::string_view from, std::string_view to);

  // Every table, newest first, one per line on standard output.
  void print() const;
  // Empties the registry.
  void reset();

 private:
  using Place = std::list<ra::Table>::iterator;
  // A place of the index: a table and its name's hash, or none.
  struct Slot {
    std::size_t hash = 0;
    ra::Table* table = nullptr;
    Place place;
  };
  ra::Table* lookup(std::string_view name) const;
  // Gives `t` the columns `schema`, knowing whether their names are distinct.
  static void change(ra::Table& t, ra::Schema schema);
  // The slot of the table `name` (hashed to `hash`), or the free one where
  // it would go.
  Slot& slot_of(std::string_view name, std::size_t hash) const;
  // Puts `s` in the first free slot from its hash on.
  void put(const Slot& s);
  // Room for one more table with half the slots free at most.
  void make_room();

  // Newest first, as print() lists them. List nodes never move, so the index
  // can point at the tables they hold.
  std::list<ra::Table> order_;
  // Where each table is found by name, so that lookups do not slow down as
  // tables accumulate: open addressing over a power-of-two number of slots,
  // at most half of them taken, probed one after another from a name's
  // hash. A lookup costs the hash and a comparison or two: no division and
  // no node per table.
  mutable std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace tables
