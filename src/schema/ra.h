// Relational schema algebra: the ordered, typed columns of a relation and the
// ways statements combine them. Every operation is pure; failures raise
// ra::schema::Error carrying the schema concerned and a message.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/names.h"
#include "schema/sql.h"

namespace ra {

// A column: its name ("" for an unnamed result column) and its type.
struct Attr {
  std::string name;
  sql::Type domain = sql::Type::Any;
  bool operator==(const Attr&) const = default;
};

inline Attr attr(std::string_view name, sql::Type domain) { return Attr{std::string(name), domain}; }

// Ordered; several attributes may share a name.
using Schema = std::vector<Attr>;

// A named relation, as held by the registry and by a statement's sources.
struct Table {
  std::string name;
  Schema schema;
  // Whether no two columns share a name, "" included, so that the first
  // namesake found is the only one: kept by the registry, false where not
  // known. What is known of `schema`, not a part of the value compared.
  bool distinct = false;
  bool operator==(const Table& t) const { return name == t.name && schema == t.schema; }
};

namespace schema {

// RA.Schema.Error(_, "message")
class Error : public error::Exception {
 public:
  Error(Schema schema, std::string message);
  const Schema& schema() const { return schema_; }
  const std::string& message() const { return message_; }

 private:
  Schema schema_;
  std::string message_;
};

// Where ALTER TABLE ... ADD puts a column.
struct Position {
  enum class Kind { First, Last, After };
  Kind kind = Kind::Last;
  std::string anchor;  // the column to insert after, for After
};

// Names match as names::equal says, here and in every lookup below.
bool by_name(std::string_view name, const Attr& a);
std::vector<Attr> find_by_name(const Schema& s, std::string_view name);
// The single attribute named `name`; "missing attribute : " or
// "duplicate attribute : " otherwise.
const Attr& find(const Schema& s, std::string_view name);
// find in a schema whose names are distinct: the first namesake.
const Attr& find_distinct(const Schema& s, std::string_view name);
// find in the columns of `t`, through find_distinct where it can.
inline const Attr& find(const Table& t, std::string_view name) {
  return t.distinct ? find_distinct(t.schema, name) : find(t.schema, name);
}
// find's failure for a `name` that `s` lacks or has more than once; out of
// line, so that a scan for a name needs no stack frame.
[[noreturn, gnu::noinline]] void not_found(const Schema& s, std::string_view name);
// Keeps, of each group of same-named attributes, only the last; "" never goes.
Schema uniq(const Schema& s);
// True when no two attributes share a name other than "".
bool is_unique(const Schema& s);
// True when no two attributes share a name, "" included.
bool is_distinct(const Schema& s);
bool check_unique(const Schema& s);  // true, or "duplicate attributes"
std::string names(const Schema& s);  // [i,j]

// The attribute of each name, in the order of `names`; fails as find does.
Schema project(const std::vector<std::string>& names, const Schema& s);
Schema rename(const Schema& s, std::string_view from, std::string_view to);
// The attributes of `a`, then those of `b`.
Schema cross(const Schema& a, const Schema& b);
// Whether `x` and `y` are one column: namesakes of the same type, or of
// which one is Any.
bool same(const Attr& x, const Attr& y);
// Whether find(s, a.name) is the same as `a`; fails as find does.
bool contains(const Schema& s, const Attr& a);
// "type mismatch for attribute NAME" when the attribute of that name has
// another type; fails as find does.
void check_contains(const Schema& s, const Attr& a);
// The attributes of `a` that are not in `b`.
Schema sub(const Schema& a, const Schema& b);

// Whether `list` holds an element equal to `x` by `eq`.
template <class T, class Eq = std::equal_to<T>>
bool is_member(const std::vector<T>& list, const T& x, Eq eq = {}) {
  return std::any_of(list.begin(), list.end(), [&](const T& y) { return eq(y, x); });
}

// The column merge of a natural join on lists of any elements comparable by
// `eq`; fails with Failure("natural'") when nothing is common.
template <class T, class Eq = std::equal_to<T>>
std::vector<T> natural_(const std::vector<T>& a, const std::vector<T>& b, Eq eq = {}) {
  std::vector<T> common;
  for (const T& x : a)
    if (is_member(b, x, eq)) common.push_back(x);
  if (common.empty()) throw error::Failure("natural'");
  std::vector<T> result = common;
  for (const T& x : a)
    if (!is_member(common, x, eq)) result.push_back(x);
  for (const T& x : b)
    if (!is_member(common, x, eq)) result.push_back(x);
  return result;
}

// natural_ of the attributes by `same`, the merged ones as `a` spells them;
// "no common attributes for natural join of [..] and [..]" when none is
// common.
Schema natural(const Schema& a, const Schema& b);
// The named attributes of `a`, then the rest of `a`, then the rest of `b`;
// each name must be in `b` with the same type.
Schema join_using(const std::vector<std::string>& names, const Schema& a, const Schema& b);
// `a`, each type made the shared type of both columns at its place, when
// every pair shares one (sql::shared_type); otherwise "<a> not equal to <b>".
Schema compound(const Schema& a, const Schema& b);
// `s` with `a` put where `pos` says; "Already has column NAME" when the name
// is taken, "Can't insert column NAME after non-existing column ANCHOR".
Schema add(const Schema& s, const Attr& a, const Position& pos);
// `s` without the attribute of that name; fails as find does.
Schema drop(const Schema& s, std::string_view name);

// [{name ="id"; domain =Int}; {name ="str"; domain =Text}]
std::string to_string(const Schema& s);
void print(const Schema& s);       // to_string and a line end on standard error
void print_table(const Table& t);  // ("name", [...]) and a line end on standard output

}  // namespace schema
}  // namespace ra
