#include "schema/tables.h"

#include <string>

namespace tables {

namespace {

[[noreturn]] void no_such_table(std::string_view name) {
  throw error::Failure("no such table " + std::string(name));
}

}  // namespace

bool by_name(std::string_view name, const ra::Table& t) { return names::equal(t.name, name); }

const ra::Table& get_from(const std::vector<ra::Table>& list, std::string_view name) {
  for (const ra::Table& t : list)
    if (by_name(name, t)) return t;
  no_such_table(name);
}

ra::Table* Registry::lookup(std::string_view name) const {
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : &*it->second;
}

const ra::Table& Registry::get(std::string_view name) const {
  if (const ra::Table* t = lookup(name)) return *t;
  no_such_table(name);
}

const ra::Schema& Registry::get_schema(std::string_view name) const { return get(name).schema; }

void Registry::check(std::string_view name) const { get(name); }

bool Registry::exists(std::string_view name) const { return lookup(name) != nullptr; }

void Registry::add(ra::Table t) {
  if (lookup(t.name)) throw error::Failure("table " + t.name + " already exists");
  order_.push_front(std::move(t));
  index_.emplace(order_.front().name, order_.begin());
}

void Registry::drop(std::string_view name) {
  auto it = index_.find(name);
  if (it == index_.end()) no_such_table(name);
  Place place = it->second;
  index_.erase(it);
  order_.erase(place);
}

void Registry::alter_add(std::string_view name, const ra::Attr& a, const ra::schema::Position& pos) {
  if (ra::Table* t = lookup(name)) t->schema = ra::schema::add(t->schema, a, pos);
}

void Registry::alter_drop(std::string_view name, std::string_view column) {
  if (ra::Table* t = lookup(name)) t->schema = ra::schema::drop(t->schema, column);
}

void Registry::alter_rename(std::string_view name, std::string_view from, std::string_view to) {
  ra::Table* t = lookup(name);
  if (!t) return;
  ra::schema::find(t->schema, from);
  if (!ra::schema::find_by_name(t->schema, to).empty())
    throw ra::schema::Error(t->schema, "Already has column " + std::string(to));
  t->schema = ra::schema::rename(t->schema, from, to);
}

void Registry::print() const {
  for (const ra::Table& t : order_) ra::schema::print_table(t);
}

void Registry::reset() {
  index_.clear();
  order_.clear();
}

}  // namespace tables
