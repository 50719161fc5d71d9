// Expression trees and the inference over them: column resolution, typing,
// parameter collection in text order, result schemas, the single-row test,
// FROM-clause joins, assignments and ORDER BY.
//
// Nothing here reads tokens; the grammar's actions build the trees and call
// these operations. No state is kept between calls but the memory of freed
// nodes, kept for the next ones.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "base/error.h"
#include "base/names.h"
#include "schema/few.h"
#include "schema/ra.h"
#include "schema/sql.h"

namespace syntax {

// How deep expressions may nest (operators, calls, parentheses). Deeper
// input fails its statement instead of exhausting the stack of the
// recursive walks below.
constexpr int max_depth = 1000;

// How a call's type follows from its arguments' types (those sharing one
// type, see `common_from`).
enum class Typing {
  Declared,  // `result`; Any: the common type of the arguments
  Common,    // the common type of the arguments; `result` when they give none
  Promoted,  // Float when an argument is Float, `result` otherwise
};

// A function or operator: its result type, how its type follows from its
// arguments (`typing`) and whether it aggregates.
//
// How placeholders among the arguments are typed: the arguments from
// `common_from` on share one type, which a placeholder there takes (0, the
// default: all of them; -1: none); a placeholder before that takes the type
// `params` gives its place (the last one for the places after), or none.
struct Descriptor {
  sql::Type result = sql::Type::Any;
  bool aggregate = false;
  int common_from = 0;
  std::string_view params = {};  // one letter per argument: i t f b a (Any)
  // A call with FILTER or OVER: the call is the first argument and gives
  // the type; the others (the filter, the window's expressions) are walked
  // each on its own.
  bool annotated = false;
  Typing typing = Typing::Declared;
  bool operator==(const Descriptor&) const = default;
};

// The descriptor of a call of the function `name` (lower case): SQLite's
// built-in functions by a table, any other of type Any.
Descriptor function_type(std::string_view name);

struct Node;

// Drops a tree; out of line, so that dropping an empty Expr (one moved from)
// is a test where it happens, not a call.
struct DropNode {
  void operator()(Node* n) const;
};

// An expression tree, held through its root so that it stays small to move
// around; never empty once built. A resolved expression has no Column nodes.
struct Expr {
  std::unique_ptr<Node, DropNode> node;
};

// An operand of known type: a literal, or a column once resolved.
struct Value {
  sql::Type type;
};
// A placeholder; created with type `Any`.
struct Param {
  explicit Param(const sql::Param& p) : param(p) {}
  // The placeholder named `name` (none for "?") at `pos`, of type `type`:
  // its name is made where it stays.
  Param(std::optional<std::string_view> name, sql::Pos pos, sql::Type type)
      : param{{name ? std::optional<std::string>(std::in_place, *name) : std::nullopt, pos}, type} {}
  sql::Param param;
};
// A column reference c or q.c; the names are views, valid while the
// statement is parsed.
struct Column {
  std::string_view name;
  std::optional<std::string_view> qualifier;
};
// A call's arguments: most calls are binary operators, whose two operands
// stay in the node.
using Args = few::Few<Expr, 2>;
// Any construct combining operands.
struct Func {
  Func(const Descriptor& fn, Args&& args) : fn(fn), args(std::move(args)) {}
  // A call of two operands, which are moved into their places.
  Func(const Descriptor& fn, Expr&& a, Expr&& b) : fn(fn), args(std::in_place, std::move(a), std::move(b)) {}
  Descriptor fn;
  Args args;
};

struct Node {
  std::variant<Value, Param, Column, Func> kind;
  int depth = 0;  // nesting below this node, parentheses and unary operators included

  // Nodes, all of one size, are made and dropped many times per statement:
  // freed ones are kept for reuse instead of going back to the heap.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);
};

Expr value(sql::Type t);
Expr param(sql::ParamId id);
Expr param(const sql::Param& p);
// A placeholder named `name` (none for "?") at `pos`, of type `type`.
Expr param(std::optional<std::string_view> name, sql::Pos pos, sql::Type type = sql::Type::Any);
Expr column(std::string_view name, std::optional<std::string_view> qualifier = std::nullopt);
// Fails with Failure("expression nested more than 1000 levels deep") when the
// new node would pass max_depth.
Expr func(const Descriptor& fn, Args args);
Expr func(const Descriptor& fn, Expr a, Expr b);
// `e` one level deeper: what parentheses and dropped unary operators leave.
Expr nested(Expr e);

// One item of a SELECT list: *, q.* or an expression with an optional alias.
struct All {};
struct AllOf {
  std::string_view source;
};
struct ExprColumn {
  Expr expr;
  std::optional<std::string_view> alias;
};
using ResultColumn = std::variant<All, AllOf, ExprColumn>;

// One table of a statement's FROM clause, under the name the statement gives
// it (alias, table name, or "" for a subquery without alias). A registered
// table's columns are referred to, not copied: the registry does not change
// while a statement uses its sources. A subquery's columns are held here.
class SourceTable {
 public:
  // No table: what the unused places of Sources hold, never looked at.
  SourceTable() = default;
  explicit SourceTable(const ra::Table& registered) : name(registered.name), table_(&registered) {}
  SourceTable(std::string_view name, ra::Schema columns)
      : name(name),
        owned_(std::make_unique<const ra::Table>(ra::Table{{}, std::move(columns)})),
        table_(owned_.get()) {}

  const ra::Schema& schema() const { return table_->schema; }
  // Whether no two columns share a name (ra::Table::distinct).
  bool distinct() const { return table_->distinct; }

  std::string_view name;  // views the registry or the statement's tokens

 private:
  std::unique_ptr<const ra::Table> owned_;  // stays put when the source moves
  const ra::Table* table_ = nullptr;  // the columns
};

// The columns that names without a qualifier resolve in: one schema, or the
// columns of several sources in order, read where they are, so that a FROM
// clause of plain joins needs no joined copy.
class Columns {
 public:
  Columns() = default;
  // A schema as the columns it holds.
  Columns(const ra::Schema& s) : one_(&s) {}
  // One source's columns, whose first namesake is the only one where their
  // names are known distinct.
  explicit Columns(const SourceTable& t) : one_(&t.schema()), distinct_(t.distinct()) {}
  explicit Columns(std::span<const SourceTable> sources) : sources_(sources) {}

  // The single column named `name`; fails as ra::schema::find on all the
  // columns does.
  const ra::Attr& find(std::string_view name) const {
    if (!one_) return find_in_sources(name);
    return distinct_ ? ra::schema::find_distinct(*one_, name) : ra::schema::find(*one_, name);
  }
  bool has(std::string_view name) const;
  // All the columns, in order, appended to `out`.
  void append_to(ra::Schema& out) const;

 private:
  const ra::Attr& find_in_sources(std::string_view name) const;

  const ra::Schema* one_ = nullptr;
  bool distinct_ = false;
  std::span<const SourceTable> sources_;
};

struct Source;
struct Join;
struct Sources;

// The sources around a subquery or a trigger's body, where a name that the
// statement's own sources lack is looked up: the FROM clause of the
// enclosing SELECT as parsed so far (its first source and joins), or fixed
// sources such as a trigger's NEW and OLD; then the scopes around that.
struct Outer {
  const Source* first = nullptr;
  const std::vector<Join>* joins = nullptr;
  const Sources* fixed = nullptr;
  const Outer* next = nullptr;
  // Set in a scope whose sources are not known yet (a SELECT list's before
  // its FROM clause is read, on a parse that looks ahead): a name that no
  // scope has is taken for one of them, of type Any, and *postponed is set.
  bool* postponed = nullptr;
};

// A statement's sources, and the scope around the statement (null at the
// top level, where a name must be found in the sources). Sources are only
// ever added at the end; a statement has mostly one or two, held in place.
struct Sources : few::Few<SourceTable, 2> {
  const Outer* outer = nullptr;

  // The first source named `name`, or null.
  const SourceTable* named(std::string_view name) const {
    if (size() > few_sources) return indexed(name);
    for (const SourceTable& t : *this)
      if (names::equal(t.name, name)) return &t;
    return nullptr;
  }
  void clear() {
    Few::clear();
    index_.reset();
  }

 private:
  // Up to this many sources, a scan for a name beats keeping an index.
  static constexpr std::size_t few_sources = 16;
  const SourceTable* indexed(std::string_view name) const;

  // Past a few sources, where each name is first, for the sources up to
  // `indexed` as they stood at `at` (a move or a new buffer starts it
  // afresh): a long chain of joins names the sources before it.
  struct Index {
    std::unordered_map<std::string_view, std::size_t, names::Hash, names::Equal> first;
    std::size_t indexed = 0;
    const SourceTable* at = nullptr;
  };
  mutable std::unique_ptr<Index> index_;
};

// One FROM item: its table and the parameters of its own text.
struct Source {
  SourceTable table;
  sql::Params params;
};

struct Cross {};
struct Default {};
struct Natural {};
struct Using {
  std::vector<std::string> names;
};
struct Search {
  Expr on;
};
using JoinCond = std::variant<Cross, Default, Natural, Using, Search>;

struct Join {
  Source source;
  JoinCond cond;
};

// What join() returns: the source list, the FROM clause's parameters and the
// joined schema.
struct Joined {
  Sources sources;
  sql::Params params;
  // The joined schema of two sources or more, unless `in_place`: joins that
  // only put the sources' columns side by side read them where they are.
  ra::Schema combined;
  bool in_place = false;

  // The columns names resolve in.
  Columns columns() const {
    if (sources.size() == 1) return Columns(sources.front());
    return in_place ? Columns(sources.view()) : Columns(combined);
  }
  // The joined schema, built from the sources when they are read in place.
  ra::Schema schema() const {
    ra::Schema out;
    columns().append_to(out);
    return out;
  }
};

// SET c = e, or one VALUES item paired with its column.
struct Assign {
  Column target;
  Expr value;
};

// Where inference shows its work at a debug level: each expression it types,
// first as resolved (columns replaced by their types), then as typed, then an
// empty line. Null where nothing is shown.
using Trace = error::Log;

// The placeholders of `e`, depth first, in text order, typed, appended to
// `out`. Unqualified names resolve through `joined` (missing or ambiguous:
// the schema algebra's find errors), qualified ones through the named source
// ("no such table Q" when no source has that name); placeholders of type Any
// take the common type of their siblings.
void get_params(const Sources& sources, const Columns& joined, const Expr& e, sql::Params& out,
                const Trace* trace);
// get_params of each expression there is; inline, so that an absent clause
// costs a test.
inline void get_params_opt(const Sources& sources, const Columns& joined, const std::optional<Expr>& e,
                           sql::Params& out, const Trace* trace) {
  if (e) get_params(sources, joined, *e, out, trace);
}
inline void get_params_l(const Sources& sources, const Columns& joined, std::span<const Expr> es,
                         sql::Params& out, const Trace* trace) {
  for (const Expr& e : es) get_params(sources, joined, e, out, trace);
}
// The placeholders of a SELECT list's expressions, appended to `out` as
// get_params appends them, and the column each expression gives, in order:
// its alias, or a bare column's name, or ""; and its type. The columns are
// made in `walked`, whose memory they reuse.
ra::Schema params_of_columns(const Sources& sources, const Columns& joined,
                             std::span<const ResultColumn> columns, sql::Params& out,
                             const Trace* trace, ra::Schema walked = {});

// The result schema of a SELECT list, made in place of the columns
// params_of_columns gave it: * and q.* are looked up now, and the trace
// shows each expression but a bare column once more.
void infer_schema(std::span<const ResultColumn> columns, const Sources& sources, const Columns& joined,
                  ra::Schema& walked, const Trace* trace);
// True when every column is a call of an aggregate with at most one argument
// (with FILTER, but without OVER).
bool test_singlerow(std::span<const ResultColumn> columns);

// Folds a FROM clause left to right.
Joined join(Source first, std::vector<Join> joins, const Trace* trace);

// The parameters of assignments, appended to `out`: every value is typed
// next to its target column, which is looked up in the named source or in
// the unique columns of all sources.
void params_of_assigns(const Sources& sources, const std::vector<Assign>& assigns, sql::Params& out,
                       const Trace* trace);
// The columns of VALUES rows, column1, column2, ...: each of the common type
// of its values (Any when they disagree), which the placeholders among them
// take. Their parameters, in text order, are appended to `out`. The rows
// have one length.
ra::Schema values_columns(const Sources& sources, std::span<const std::span<const Expr>> rows,
                          sql::Params& out, const Trace* trace);
// The parameters of values assigned to the columns `targets`, at the same
// places, appended to `out`: params_of_assigns with each target an
// unqualified column. The lengths are equal.
void params_of_values(const Sources& sources, const ra::Schema& targets, std::span<const Expr> values,
                      sql::Params& out, const Trace* trace);
// The same for columns known to be found, of the types `targets`.
void params_of_values(const Sources& sources, std::span<const sql::Type> targets, std::span<const Expr> values,
                      sql::Params& out, const Trace* trace);
// The parameters of an UPDATE's SET, then of its WHERE condition, which
// finds a name without a qualifier where an assignment's target is found.
void params_of_set_where(const Sources& sources, const std::vector<Assign>& assigns, const std::optional<Expr>& where,
                         sql::Params& out, const Trace* trace);
// params_of_assigns, with the targets looked up in `targets` only.
void params_of_assigns_to(const Sources& targets, const Sources& sources, const std::vector<Assign>& assigns,
                          sql::Params& out, const Trace* trace);
// The parameters of ORDER BY expressions, which may name result columns and
// source columns alike, appended to `out`.
void params_of_order_terms(std::span<const Expr> orders, const ra::Schema& final_schema,
                           const Sources& sources, sql::Params& out, const Trace* trace);
// params_of_order_terms, where there are expressions; inline, so that a
// statement without ORDER BY costs a test.
inline void params_of_order(std::span<const Expr> orders, const ra::Schema& final_schema,
                            const Sources& sources, sql::Params& out, const Trace* trace) {
  if (!orders.empty()) params_of_order_terms(orders, final_schema, sources, out, trace);
}

// The columns of all sources in order, uniq'ed: the single source's own
// when they are unique already, otherwise built in `storage`.
Columns sources_schema(const Sources& sources, ra::Schema& storage);
// The columns of all sources in order: the single source's own, otherwise
// built in `storage`.
Columns cross_all(const Sources& sources, ra::Schema& storage);

}  // namespace syntax
