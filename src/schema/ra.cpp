/*
 * Builds new column lists from existing ones and looks columns up by name. Larger operations are
 * stacked from smaller ones: join_using runs project, check_contains, sub and cross, and a failed
 * lookup ends in not_found. Results are fresh values, except that find and find_distinct return a
 * reference into the schema passed in, which must outlive its use. Duplicate checks compare pairs
 * in short schemas and hash the names in longer ones.
 */
#include "schema/ra.h"

#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "schema/render.h"

namespace ra::schema {

namespace {

// Schemas are mostly a handful of columns: up to this many, a plain scan for
// a namesake beats building an index, which every statement would pay for.
constexpr std::size_t small_schema = 32;

}  // namespace

// The base is initialised before the members, so error::quote reads `message` while it still holds
// its text; only afterwards is it moved into message_.
Error::Error(Schema schema, std::string message)
    : error::Exception("RA.Schema.Error(_, " + error::quote(message) + ")"),
      schema_(std::move(schema)),
      message_(std::move(message)) {}

bool by_name(std::string_view name, const Attr& a) { return names::equal(a.name, name); }

std::vector<Attr> find_by_name(const Schema& s, std::string_view name) {
  std::vector<Attr> found;
  for (const Attr& a : s)
    if (by_name(name, a)) found.push_back(a);
  return found;
}

const Attr& find(const Schema& s, std::string_view name) {
  const Attr* found = nullptr;
  for (const Attr& a : s) {
    if (!by_name(name, a)) continue;
    // A second match fails at once. not_found never returns, so `found` is set at most once.
    if (found) not_found(s, name);
    found = &a;
  }
  if (!found) not_found(s, name);
  return *found;
}

const Attr& find_distinct(const Schema& s, std::string_view name) {
  for (const Attr& a : s)
    if (by_name(name, a)) return a;
  not_found(s, name);
}

void not_found(const Schema& s, std::string_view name) {
  // Counts the matches again to choose the message: find comes here with none or with several,
  // find_distinct only with none.
  const char* why = find_by_name(s, name).empty() ? "missing attribute : " : "duplicate attribute : ";
  throw Error(s, why + std::string(name));
}

// A kept attribute stays at the place of its last occurrence: a, b, a becomes b, a.
Schema uniq(const Schema& s) {
  if (s.size() <= small_schema) {
    Schema out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
      bool later = false;
      for (std::size_t j = i + 1; j < s.size() && !later && !s[i].name.empty(); ++j)
        later = names::equal(s[j].name, s[i].name);
      if (!later) out.push_back(s[i]);
    }
    return out;
  }
  // Index of the last attribute of each non-empty name.
  std::unordered_map<std::string_view, std::size_t, names::Hash, names::Equal> last;
  // Later indices overwrite earlier ones. The keys are views of the names in `s`, which stays
  // unchanged while the map lives.
  for (std::size_t i = 0; i < s.size(); ++i)
    if (!s[i].name.empty()) last[s[i].name] = i;
  Schema out;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i].name.empty() || last[s[i].name] == i) out.push_back(s[i]);
  return out;
}

namespace {

// Whether no two attributes share a name, "" among them when `empty_counts`.
bool no_namesakes(const Schema& s, bool empty_counts) {
  // At 32 columns the scan makes at most 496 comparisons, 32 * 31 / 2.
  if (s.size() <= small_schema) {
    for (std::size_t i = 0; i < s.size(); ++i)
      for (std::size_t j = i + 1; j < s.size() && (empty_counts || !s[i].name.empty()); ++j)
        if (names::equal(s[j].name, s[i].name)) return false;
    return true;
  }
  std::unordered_set<std::string_view, names::Hash, names::Equal> seen;
  for (const Attr& a : s)
    if ((empty_counts || !a.name.empty()) && !seen.insert(a.name).second) return false;
  return true;
}

}  // namespace

bool is_unique(const Schema& s) { return no_namesakes(s, false); }

bool is_distinct(const Schema& s) { return no_namesakes(s, true); }

bool check_unique(const Schema& s) {
  if (!is_unique(s)) throw Error(s, "duplicate attributes");
  return true;
}

std::string names(const Schema& s) {
  std::string out = "[";
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i > 0) out += ',';
    out += s[i].name;
  }
  return out + "]";
}

Schema project(const std::vector<std::string>& names, const Schema& s) {
  Schema out;
  out.reserve(names.size());
  for (const std::string& n : names) out.push_back(find(s, n));
  return out;
}

// Renames every namesake of `from`; with none, the result is a plain copy.
Schema rename(const Schema& s, std::string_view from, std::string_view to) {
  Schema out = s;
  for (Attr& a : out)
    if (by_name(from, a)) a.name = std::string(to);
  return out;
}

Schema cross(const Schema& a, const Schema& b) {
  Schema out;
  out.reserve(a.size() + b.size());
  out.insert(out.end(), a.begin(), a.end());
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

// Any matches either way, so this is not transitive: Int matches Any and Any matches Text, but Int
// does not match Text.
bool same(const Attr& x, const Attr& y) {
  const bool typed_alike =
      x.domain == y.domain || x.domain == sql::Type::Any || y.domain == sql::Type::Any;
  return typed_alike && by_name(x.name, y);
}

bool contains(const Schema& s, const Attr& a) { return same(find(s, a.name), a); }

void check_contains(const Schema& s, const Attr& a) {
  if (!contains(s, a)) throw Error(s, "type mismatch for attribute " + a.name);
}

Schema sub(const Schema& a, const Schema& b) {
  Schema out;
  // A namesake of another type stays: id Int survives when `b` has only id Text.
  for (const Attr& x : a)
    if (!is_member(b, x, same)) out.push_back(x);
  return out;
}

Schema natural(const Schema& a, const Schema& b) {
  try {
    // natural_ works on any element type and cannot name columns, so its failure is replaced by
    // one that lists both sides.
    return natural_(a, b, same);
  } catch (const error::Exception&) {
    throw Error(a, "no common attributes for natural join of " + names(a) + " and " + names(b));
  }
}

Schema join_using(const std::vector<std::string>& using_names, const Schema& a, const Schema& b) {
  Schema common = project(using_names, a);
  for (const Attr& c : common) check_contains(b, c);
  // With id as the common name, x, id joined to id, y gives id, x, y. The checks above have
  // passed, so sub drops the named columns from both sides.
  return cross(cross(common, sub(a, common)), sub(b, common));
}

Schema compound(const Schema& a, const Schema& b) {
  Schema out = a;
  bool shared = a.size() == b.size();
  // Unequal lengths skip the loop, and the first pair without a shared type ends it; the throw
  // below then discards a half-changed `out`. Int against Float becomes Float.
  for (std::size_t i = 0; shared && i < a.size(); ++i) {
    std::optional<sql::Type> t = sql::shared_type(a[i].domain, b[i].domain);
    if (t) out[i].domain = *t;
    shared = t.has_value();
  }
  if (!shared) throw Error(a, to_string(a) + " not equal to " + to_string(b));
  return out;
}

Schema add(const Schema& s, const Attr& a, const Position& pos) {
  if (!find_by_name(s, a.name).empty()) throw Error(s, "Already has column " + a.name);
  Schema out;
  out.reserve(s.size() + 1);
  switch (pos.kind) {
    case Position::Kind::First:
      out.push_back(a);
      out.insert(out.end(), s.begin(), s.end());
      return out;
    case Position::Kind::Last:
      out = s;
      out.push_back(a);
      return out;
    case Position::Kind::After:
      break;
  }
  bool inserted = false;
  for (const Attr& x : s) {
    out.push_back(x);
    // Only the first namesake of the anchor gets the new column behind it; the flag also tells,
    // after the loop, whether the anchor was found.
    if (!inserted && by_name(pos.anchor, x)) {
      out.push_back(a);
      inserted = true;
    }
  }
  if (!inserted)
    throw Error(s, "Can't insert column " + a.name + " after non-existing column " + pos.anchor);
  return out;
}

Schema drop(const Schema& s, std::string_view name) {
  const Attr& gone = find(s, name);
  Schema out;
  // Comparing addresses works because find returned a reference into `s` itself.
  for (const Attr& x : s)
    if (&x != &gone) out.push_back(x);
  return out;
}

// A long schema comes out on several lines, since render::list breaks at its margin.
std::string to_string(const Schema& s) {
  std::vector<std::string> items;
  items.reserve(s.size());
  for (const Attr& a : s)
    items.push_back("{name =" + render::text(a.name) + "; domain =" +
                    std::string(sql::to_string(a.domain)) + "}");
  return render::list(items);
}

void print(const Schema& s) {
  std::string line = to_string(s) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void print_table(const Table& t) {
  std::string line = "(" + render::text(t.name) + ", " + to_string(t.schema) + ")\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
}

}  // namespace ra::schema
