#include "schema/tables.h"

#include <list>
#include <string>
#include <unordered_map>

namespace tables {

namespace {

// Newest first, as print() lists them; names are found through the index so
// that lookups do not slow down as tables accumulate. The index views the
// names of the tables in `order`, whose nodes never move.
struct Registry {
  std::list<ra::Table> order;
  std::unordered_map<std::string_view, std::list<ra::Table>::iterator> index;
};

// Never destroyed: the tables go with the process, and freeing them one by
// one at exit only costs time.
Registry& registry() {
  static Registry& r = *new Registry;
  return r;
}

[[noreturn]] void no_such_table(std::string_view name) {
  throw error::Failure("no such table " + std::string(name));
}

ra::Table* lookup(std::string_view name) {
  Registry& r = registry();
  auto it = r.index.find(name);
  return it == r.index.end() ? nullptr : &*it->second;
}

template <class Change>
void alter(std::string_view name, Change change) {
  if (ra::Table* t = lookup(name)) t->schema = change(t->schema);
}

}  // namespace

bool by_name(std::string_view name, const ra::Table& t) { return t.name == name; }

const ra::Table& get_from(const std::vector<ra::Table>& list, std::string_view name) {
  for (const ra::Table& t : list)
    if (by_name(name, t)) return t;
  no_such_table(name);
}

const ra::Table& get(std::string_view name) {
  if (const ra::Table* t = lookup(name)) return *t;
  no_such_table(name);
}

const ra::Schema& get_schema(std::string_view name) { return get(name).schema; }

void check(std::string_view name) { get(name); }

bool exists(std::string_view name) { return lookup(name) != nullptr; }

void add(ra::Table t) {
  if (lookup(t.name)) throw error::Failure("table " + t.name + " already exists");
  Registry& r = registry();
  r.order.push_front(std::move(t));
  r.index.emplace(r.order.front().name, r.order.begin());
}

void drop(std::string_view name) {
  Registry& r = registry();
  auto it = r.index.find(name);
  if (it == r.index.end()) no_such_table(name);
  std::list<ra::Table>::iterator place = it->second;
  r.index.erase(it);
  r.order.erase(place);
}

void alter_add(std::string_view name, const ra::Attr& a, const ra::schema::Position& pos) {
  alter(name, [&](const ra::Schema& s) { return ra::schema::add(s, a, pos); });
}

void alter_drop(std::string_view name, std::string_view column) {
  alter(name, [&](const ra::Schema& s) { return ra::schema::drop(s, column); });
}

void print() {
  for (const ra::Table& t : registry().order) ra::schema::print_table(t);
}

void reset() {
  Registry& r = registry();
  r.index.clear();
  r.order.clear();
}

}  // namespace tables
