#include "schema/tables.h"

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <string>

namespace tables {

namespace {

// A registered table, the number of the statement that added it, and its
// place in the registry's list.
struct Registered {
  ra::Table table;
  std::uint64_t added_by = 0;
  std::list<Registered>::iterator place;
};

// Names to registered tables, open addressing over atomic slots: lookups take
// no lock and may run while one thread inserts. An entry is complete before
// its slot is published, and a grown table replaces the old one while the old
// one stays readable until clear(). Erasing needs the index to itself.
class Index {
 public:
  Index() { grow(); }

  Registered* find(std::string_view name) const {
    std::atomic<Registered*>* slot = slot_of(name);
    return slot ? slot->load(std::memory_order_acquire) : nullptr;
  }

  void insert(Registered* r) {
    if ((used_ + 1) * 2 > current_.load(std::memory_order_relaxed)->size()) grow();
    place(*current_.load(std::memory_order_relaxed), r);
    ++used_;
  }

  void erase(std::string_view name) {
    if (std::atomic<Registered*>* slot = slot_of(name))
      slot->store(&erased, std::memory_order_relaxed);
  }

  void clear() {
    current_.store(nullptr, std::memory_order_relaxed);
    tables_.clear();
    grow();
  }

 private:
  using Slots = std::vector<std::atomic<Registered*>>;
  static constexpr std::size_t initial_size = 64;
  static inline Registered erased{};  // marks a slot whose entry was erased

  // The slot that holds the entry named `name`, or null.
  std::atomic<Registered*>* slot_of(std::string_view name) const {
    Slots& slots = *current_.load(std::memory_order_acquire);
    std::size_t mask = slots.size() - 1;
    for (std::size_t i = std::hash<std::string_view>{}(name) & mask;; i = (i + 1) & mask) {
      Registered* r = slots[i].load(std::memory_order_acquire);
      if (!r) return nullptr;
      if (r != &erased && r->table.name == name) return &slots[i];
    }
  }

  static void place(Slots& slots, Registered* r) {
    std::size_t mask = slots.size() - 1;
    std::size_t i = std::hash<std::string_view>{}(r->table.name) & mask;
    while (slots[i].load(std::memory_order_relaxed)) i = (i + 1) & mask;
    slots[i].store(r, std::memory_order_release);
  }

  // Twice the size (at least half of it free), erased slots dropped; the old
  // slots stay for readers that still look at them.
  void grow() {
    const Slots* old = current_.load(std::memory_order_relaxed);
    auto grown = std::make_unique<Slots>(old ? old->size() * 2 : initial_size);
    used_ = 0;
    if (old) {
      for (const std::atomic<Registered*>& slot : *old) {
        Registered* r = slot.load(std::memory_order_relaxed);
        if (r && r != &erased) {
          place(*grown, r);
          ++used_;
        }
      }
    }
    current_.store(grown.get(), std::memory_order_release);
    tables_.push_back(std::move(grown));
  }

  std::atomic<Slots*> current_{nullptr};
  std::vector<std::unique_ptr<Slots>> tables_;  // the current slots and those they replaced
  std::size_t used_ = 0;                        // slots taken, erased ones included
};

// Newest first, as print() lists them; names are found through the index so
// that lookups do not slow down as tables accumulate.
struct Registry {
  std::list<Registered> order;
  Index index;
};

// Never destroyed: the tables go with the process, and freeing them one by
// one at exit only costs time.
Registry& registry() {
  static Registry& r = *new Registry;
  return r;
}

constexpr std::uint64_t sees_all = ~std::uint64_t{0};
thread_local std::uint64_t view = sees_all;

[[noreturn]] void no_such_table(std::string_view name) {
  throw error::Failure("no such table " + std::string(name));
}

// The table `name` as this thread's view shows it.
Registered* lookup_entry(std::string_view name) {
  Registered* r = registry().index.find(name);
  return r && r->added_by <= view ? r : nullptr;
}

ra::Table* lookup(std::string_view name) {
  Registered* r = lookup_entry(name);
  return r ? &r->table : nullptr;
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
  r.order.push_front(Registered{std::move(t), view == sees_all ? 0 : view, {}});
  r.order.front().place = r.order.begin();
  r.index.insert(&r.order.front());
}

void drop(std::string_view name) {
  Registered* t = lookup_entry(name);
  if (!t) no_such_table(name);
  Registry& r = registry();
  r.index.erase(name);
  r.order.erase(t->place);
}

void alter_add(std::string_view name, const ra::Attr& a, const ra::schema::Position& pos) {
  alter(name, [&](const ra::Schema& s) { return ra::schema::add(s, a, pos); });
}

void alter_drop(std::string_view name, std::string_view column) {
  alter(name, [&](const ra::Schema& s) { return ra::schema::drop(s, column); });
}

void print() {
  for (const Registered& r : registry().order) ra::schema::print_table(r.table);
}

void reset() {
  Registry& r = registry();
  r.index.clear();
  r.order.clear();
}

View::View(std::uint64_t n) : outer_(view) { view = n; }

View::~View() { view = outer_; }

}  // namespace tables
