/*
 * Keeps tables in a list, newest first, and finds them by name through a hash index whose slots
 * point into that list. Adding and dropping update both. Column changes replace a table's schema
 * in place and leave the index alone, since its name and address stay the same. Lookups and drops
 * test for an empty index first, because probing needs at least one slot.
 */
#include "schema/tables.h"

#include <algorithm>
#include <string>
#include <utility>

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

// Inline: a lookup is a hash and a probe, with no call between them.
inline Registry::Slot& Registry::slot_of(std::string_view name, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  // Ends because make_room keeps at least half the slots free. With 16 slots, a hash of 31 starts
  // at slot 15 and wraps to slot 0.
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& s = slots_[i];
    if (!s.table || (s.hash == hash && by_name(name, *s.table))) return s;
  }
}

void Registry::put(const Slot& s) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = s.hash & mask;
  while (slots_[i].table) i = (i + 1) & mask;
  slots_[i] = s;
}

void Registry::make_room() {
  // Eight tables fit in 16 slots; the ninth needs 18, so the slots double to 32 and the stored
  // hashes place each table again.
  if (2 * (count_ + 1) <= slots_.size()) return;
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(std::max<std::size_t>(16, 2 * slots_.size())));
  for (const Slot& s : old)
    if (s.table) put(s);
}

ra::Table* Registry::lookup(std::string_view name) const {
  if (slots_.empty()) return nullptr;
  return slot_of(name, names::hash(name)).table;
}

const ra::Table& Registry::get(std::string_view name) const {
  if (const ra::Table* t = lookup(name)) return *t;
  no_such_table(name);
}

const ra::Schema& Registry::get_schema(std::string_view name) const { return get(name).schema; }

void Registry::check(std::string_view name) const { get(name); }

bool Registry::exists(std::string_view name) const { return lookup(name) != nullptr; }

void Registry::add(ra::Table t) {
  // Growth comes before the slot is looked up, since it would leave the reference to it dangling.
  make_room();
  const std::size_t hash = names::hash(t.name);
  Slot& s = slot_of(t.name, hash);
  if (s.table) throw error::Failure("table " + t.name + " already exists");
  t.distinct = ra::schema::is_distinct(t.schema);
  order_.push_front(std::move(t));
  s = {hash, &order_.front(), order_.begin()};
  ++count_;
}

void Registry::drop(std::string_view name) {
  if (slots_.empty()) no_such_table(name);
  Slot& gone = slot_of(name, names::hash(name));
  if (!gone.table) no_such_table(name);
  order_.erase(gone.place);
  gone = {};
  --count_;
  // The tables probed past the freed slot find their places again, so that
  // no probe stops short of them.
  const std::size_t mask = slots_.size() - 1;
  // If two tables hash to slot 3 and sit in 3 and 4, dropping the first moves the second back to
  // 3. Each slot is emptied before put, so a table may also return to where it was.
  for (std::size_t i = (&gone - slots_.data() + 1) & mask; slots_[i].table; i = (i + 1) & mask)
    put(std::exchange(slots_[i], {}));
}

void Registry::alter_add(std::string_view name, const ra::Attr& a, const ra::schema::Position& pos) {
  if (ra::Table* t = lookup(name)) change(*t, ra::schema::add(t->schema, a, pos));
}

void Registry::alter_drop(std::string_view name, std::string_view column) {
  if (ra::Table* t = lookup(name)) change(*t, ra::schema::drop(t->schema, column));
}

void Registry::alter_rename(std::string_view name, std::string_view from, std::string_view to) {
  ra::Table* t = lookup(name);
  if (!t) return;
  // Called only for its failure, so a missing column is reported before a taken new name.
  ra::schema::find(t->schema, from);
  if (!ra::schema::find_by_name(t->schema, to).empty())
    throw ra::schema::Error(t->schema, "Already has column " + std::string(to));
  change(*t, ra::schema::rename(t->schema, from, to));
}

void Registry::change(ra::Table& t, ra::Schema schema) {
  t.schema = std::move(schema);
  t.distinct = ra::schema::is_distinct(t.schema);
}

void Registry::print() const {
  for (const ra::Table& t : order_) ra::schema::print_table(t);
}

void Registry::reset() {
  slots_.clear();
  count_ = 0;
  order_.clear();
}

}  // namespace tables
