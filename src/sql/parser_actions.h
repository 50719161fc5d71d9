// What the grammar's actions call: one function per recognised construct,
// building statement results, query values and expression trees, and keeping
// the table registry up to date.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "sql/arena.h"
#include "sql/parser.h"
#include "schema/ra.h"
#include "schema/syntax.h"

namespace parser_actions {

using Result = ::parser::ParseResult;
using Env = ::parser::Env;
using syntax::Expr;

// ---- Values of the grammar's rules ---------------------------------------------

// A whole query: its result schema, parameters and single-row flag.
struct Query {
  ra::Schema schema;
  sql::Params params;
  bool single_row = false;
  bool ends_with_table = false;  // the last clause is FROM's, its last table without ON or USING
};

// One SELECT ... FROM ... block.
struct Core {
  ra::Schema schema;
  sql::Params params;
  syntax::Sources sources;
  bool single_row = false;
  bool ends_with_table = false;  // as a Query's
};

// LIMIT's placeholders, and whether its count is the literal 1, which makes
// the query single-row.
struct Limit {
  sql::Params params;
  bool single_row = false;
};

// An expression list of the grammar, in the memory the parse keeps its
// values in.
using Exprs = arena::Vector<Expr>;
// VALUES rows, each viewing its list.
using Rows = std::vector<std::span<const Expr>>;

// GROUP BY's expressions and HAVING's condition; the lists view the
// grammar's.
struct Grouping {
  std::span<const Expr> group;
  std::optional<Expr> having;
  std::span<const Expr> windows;  // the expressions of WINDOW's definitions
};

// ORDER BY's expressions and the LIMIT clause.
struct Ordering {
  std::span<const Expr> order;  // views the grammar's list
  std::optional<Limit> limit;
};

// ON CONFLICT [(columns) [WHERE e]] DO NOTHING | DO UPDATE SET ... [WHERE e],
// and MySQL's ON DUPLICATE KEY UPDATE (no target, `excluded` unknown).
struct Upsert {
  std::optional<std::vector<std::string>> target;
  std::optional<Expr> target_where;
  std::vector<syntax::Assign> set;
  std::optional<Expr> where;
  bool excluded = true;  // whether the proposed row is there as `excluded`
  std::optional<std::size_t> scope = std::nullopt;  // DO UPDATE's late scope
};

// What may follow an INSERT's values: upserts, then RETURNING's columns.
struct InsertTail {
  std::vector<Upsert> upserts;
  std::span<const syntax::ResultColumn> returning;  // views the parse's RETURNING list
};

// A placeholder as the lexer reads it: its name without the prefix
// character ("" for "?"), viewing the statement text, and where it stands.
struct Placeholder {
  std::string_view name;
  sql::Pos pos;
};

// A LIMIT or OFFSET argument: an integer literal, or a placeholder.
using IntOrParam = std::variant<std::uint64_t, Placeholder>;

struct AddColumn {
  ra::Attr attr;
  ra::schema::Position pos;
};
struct DropColumn {
  std::string_view name;
};
struct RenameTable {
  std::string_view to;
};
struct RenameColumn {
  std::string_view from;
  std::string_view to;
};
struct NoChange {};
using AlterAction = std::variant<NoChange, AddColumn, DropColumn, RenameTable, RenameColumn>;

struct CaseBranch {
  Expr when;
  Expr then;
};

// The tables WITH clauses define, visible from their definition to the end
// of the query the clause belongs to; a name found here is not looked up in
// the registry. Entries stay where they are until clear(): sources refer to
// their columns.
class CommonTables {
 public:
  // A table of the clause being read, named `name`, with the names of its
  // columns if listed; hidden until its query is known. Returns its index.
  std::size_t begin(std::string_view name, std::optional<std::vector<std::string>> columns);
  // The innermost begun table, visible with the columns of its query's
  // first part, so that the parts after it may read it (WITH RECURSIVE).
  void open(const ra::Schema& first);
  // The innermost begun table, visible with the columns of its query; fails
  // as SQLite does when a column list has another length.
  void finish(const ra::Schema& schema);
  // Hides the tables from index `first` on: their clause's query ends.
  void end(std::size_t first);
  // The newest visible table of that name, or null.
  const ra::Table* find(std::string_view name) const;
  // Forgets every table: tested first, since clearing even an empty deque
  // costs some fifty instructions, and most statements have no WITH.
  void clear() {
    if (!entries_.empty()) forget();
  }

 private:
  struct Entry {
    ra::Table table;
    std::optional<std::vector<std::string>> columns;
    bool visible = false;
  };
  void define(Entry& e, const ra::Schema& schema);
  void forget();
  std::deque<Entry> entries_;
  std::vector<std::size_t> begun_;  // not yet finished, innermost last
};

// A WITH clause: the index of its first table, the parameters of its
// tables' queries.
struct With {
  std::size_t first;
  sql::Params params;
};

// `to` with `first` before its parameters, in text order.
void prepend(sql::Params first, sql::Params& to);

// A SELECT list or RETURNING's columns, in the memory the parse keeps its
// values in rather than in a heap block apiece.
using ResultColumns = arena::Vector<syntax::ResultColumn>;

// A list of one item with room for several more: a statement's lists are
// mostly short, and growing one step at a time would move every item again.
template <class T, class U>
std::vector<T> list_of(U&& first) {
  std::vector<T> list;
  list.reserve(8);
  list.emplace_back(std::forward<U>(first));
  return list;
}

// ---- Statements ------------------------------------------------------------------

// Registers the table; "table NAME already exists" when the name is taken.
Result create_table(const Env& env, std::string_view name, ra::Schema schema);
// Keeps a registered definition of that name in place.
Result create_table_if_not_exists(const Env& env, std::string_view name, ra::Schema schema);
// CREATE TABLE/VIEW name AS query: registers the query's schema, or keeps
// a registered one of that name in place when `if_not_exists`.
Result create_as(const Env& env, std::string_view name, Query query, bool if_not_exists);
// CREATE VIRTUAL TABLE name USING module(columns): Text columns; keeps a
// registered one of that name in place.
Result create_virtual(const Env& env, std::string_view name, const std::vector<std::string>& columns);
// NEW and OLD: the rows of the table a trigger is on.
syntax::Sources trigger_rows(const Env& env, std::string_view table);
Result create_trigger(std::string_view name);
// The registered table as the scope of subqueries; empty when there is none
// (the statement then fails where it always did).
syntax::Sources table_scope(const Env& env, std::string_view table);
// DROP INDEX or DROP TRIGGER: nothing tamzo keeps.
Result drop_other(std::string_view name);
// An index column written as a call: the column `name` when it is a MySQL
// key prefix `name(n)`, else "" (an expression, not checked).
std::string_view index_call(std::string_view name, const Exprs* args);
// Checks that the columns are in the table, exactly once each.
Result create_index(const Env& env, std::string_view index, std::string_view table,
                    const std::vector<std::string>& columns);
// "no such table NAME" when it is not registered.
Result drop_table(const Env& env, std::string_view name);
// Leaves the registry alone when nothing of that name is registered.
Result drop_table_if_exists(const Env& env, std::string_view name);
// Applies the actions in order; a failing one leaves the earlier ones done.
Result alter_table(const Env& env, std::string_view name, const std::vector<AlterAction>& actions);

// INSERT ... VALUES, with or without a value list.
Result insert_values(const Env& env, std::string_view table, const std::optional<std::vector<std::string>>& columns,
                     const Exprs* values);
// INSERT ... VALUES (...) with its first row typed, and what the statement
// names.
struct InsertRow {
  Result* result;  // the parse's, the statement's as far as its first row
  std::string_view table;
  std::optional<std::vector<std::string>> columns;
};
// The rows after the first and the tail: each value typed next to its
// column.
Result insert_more(const Env& env, InsertRow first, std::span<const std::span<const Expr>> more,
                   const InsertTail& tail);
// INSERT ... DEFAULT VALUES [upserts] [RETURNING ...].
Result insert_default(const Env& env, std::string_view table, const InsertTail& tail);
// MySQL INSERT ... SET ... with an upsert.
Result insert_set_upsert(const Env& env, std::string_view table, std::vector<syntax::Assign> assigns,
                         const InsertTail& tail);
// UPDATE t SET ... [FROM ...] [WHERE e] [RETURNING ...]: targets are t's
// columns; the values and WHERE see every source.
Result update_from(const Env& env, std::string_view table, std::vector<syntax::Assign> assigns,
                   std::optional<syntax::Joined> from, const std::optional<Expr>& where,
                   std::span<const syntax::ResultColumn> returning);
// DELETE FROM t [WHERE e] [RETURNING ...] [ORDER BY ...] [LIMIT ...].
Result delete_rows(const Env& env, std::string_view table, const std::optional<Expr>& where,
                   std::span<const Expr> order, sql::Params limit,
                   std::span<const syntax::ResultColumn> returning);
// The FROM clause of an UPDATE.
syntax::Joined from_clause(const Env& env, syntax::Source first, std::vector<syntax::Join> joins);
// INSERT ... SELECT with upserts or RETURNING after it.
Result insert_select_tail(const Env& env, std::string_view table,
                          const std::optional<std::vector<std::string>>& columns, Query query,
                          const InsertTail& tail);
// As in SQLite, an upsert may not follow the last table of a query's FROM
// clause unless that table has its join condition: ON there starts the
// condition (WHERE true ends the clause).
void check_upsert_after(const Query* query);
Result insert_select(const Env& env, std::string_view table, const std::optional<std::vector<std::string>>& columns,
                     Query query);
Result insert_set(const Env& env, std::string_view table, std::vector<syntax::Assign> assigns);
// UPDATE t SET ... [WHERE e] [RETURNING ...] [ORDER BY ...] [LIMIT ...].
Result update_table(const Env& env, std::string_view table, std::vector<syntax::Assign> assigns,
                    const std::optional<Expr>& where, std::span<const Expr> order,
                    sql::Params limit, std::span<const syntax::ResultColumn> returning);
Result update_sources(const Env& env, std::vector<syntax::Source> sources, std::vector<syntax::Assign> assigns,
                      const std::optional<Expr>& where);
// SET target = value; `target` is a column reference.
syntax::Assign assign(Expr target, Expr value);
// A query as a statement, made `into` the parse's result: the query's lists
// change place with the result's, which hold no memory (parser::Room).
void query_statement(Query& query, Result& into);
Result delete_from(const Env& env, std::string_view table, const std::optional<Expr>& where);
// A statement that changes nothing tamzo tracks (PRAGMA, BEGIN, ...).
Result no_effect();
// The words of a window frame's bound (`first` "1" for a number):
// UNBOUNDED PRECEDING|FOLLOWING, CURRENT ROW, n PRECEDING|FOLLOWING.
bool is_frame_bound(std::string_view first, std::string_view second);
// EXCLUDE NO OTHERS or EXCLUDE CURRENT ROW.
bool is_exclusion(std::string_view first, std::string_view second);
// Whether a name starts such a statement: pragma, begin, commit, ...
bool is_no_effect_word(std::string_view word);

// ---- Queries -------------------------------------------------------------------------

// A source of the late scope `n`, learned: copied into `late`.
void learn(parser::LateScopes& late, std::size_t n, const syntax::SourceTable& t);
// The sources of a FROM clause, learned as those of the late scope `n`.
void learn_from(parser::LateScopes& late, std::size_t n, const syntax::Source& first,
                const std::vector<syntax::Join>* joins);

// The sources are moved from where the grammar keeps them.
Core select_core(const Env& env, std::span<const syntax::ResultColumn> columns, syntax::Source&& first,
                 std::vector<syntax::Join>&& joins, const std::optional<Expr>& where,
                 const Grouping& grouping);
// SELECT without FROM: its names are those of the scope around, if any.
Core select_no_from(const Env& env, std::span<const syntax::ResultColumn> columns,
                    const std::optional<Expr>& where, const Grouping& grouping);
// VALUES (...), ...: columns column1, column2, ... of the common type of
// their values, which placeholders among them take.
Core values_core(const Env& env, std::span<const std::span<const Expr>> rows);
// A whole query: the core, its compound parts, ORDER BY and LIMIT, each
// moved from where the grammar keeps it.
Query select_stmt(const Env& env, Core&& first, std::span<Core> parts, Ordering&& ordering);
Limit limit(const IntOrParam& count, const std::optional<IntOrParam>& offset);
// The table a WITH clause defines, or else the registered table; "no such
// table NAME" when absent.
syntax::Source table_source(const Env& env, const CommonTables& ctes, std::string_view name);
syntax::Source subquery_source(Core&& core);
syntax::Source subquery_source(Query&& query);
// `s`, now named `alias`.
syntax::Source* with_alias(syntax::Source* s, std::string_view alias);

// ---- Expressions ------------------------------------------------------------------------

// The identity a statement records for the placeholder.
sql::ParamId param_id(const Placeholder& p);
// The placeholder as an expression.
Expr param(const Placeholder& p);

Expr between(Expr a, Expr low, Expr high);
Expr like(Expr a, Expr pattern, std::optional<Expr> escape);
Expr in_list(Expr a, std::span<Expr> list);
// a IN (query): the query must have one column.
Expr in_query(Expr a, Query query);
// a IN table: checks that the table is registered; the value is a itself.
Expr* in_table(const Env& env, const CommonTables& ctes, Expr* a, std::string_view table);
// (query) as a value: one column, whose type the node takes.
Expr query_value(Query query);
Expr exists(Query query);
Expr case_of(std::optional<Expr> operand, std::vector<CaseBranch> branches,
             std::optional<Expr> otherwise);
// A call of the function `name`, typed by the function table.
Expr call(std::string_view name, std::span<Expr> args);
// f(...) FILTER (WHERE e): still an aggregate when f is.
Expr filtered(Expr call, Expr condition);
// f(...) OVER (...) or OVER name: never an aggregate; `window` holds the
// window's expressions.
Expr windowed(Expr call, std::span<Expr> window);
// A placeholder of a window's frame: an Int.
Expr frame_param(const Placeholder& p);
// CAST(e AS type): of that type.
Expr cast(Expr e, sql::Type type);

extern const syntax::Descriptor text_op;     // concatenation
extern const syntax::Descriptor numeric_op;  // arithmetic: Float over a Float operand, else Int
extern const syntax::Descriptor bit_op;      // &, |, <<, >>: Int
extern const syntax::Descriptor bool_op;     // AND, OR, comparisons

// ---- Table definitions -----------------------------------------------------------------

// A column's definition as the grammar reads it: its name, viewing the
// statement, and its type. The column is made once, in the table's schema.
struct ColumnDef {
  std::string_view name;
  sql::Type type;
};
// A table definition's columns, without its constraints.
using ColumnDefs = arena::Vector<ColumnDef>;
// The end of a column list: the table's columns.
ra::Schema finish_column_list(std::span<const ColumnDef> columns);
// A type keyword's type, and whether a scale above 0 makes it Float
// (DECIMAL(10,2); DECIMAL(10) and DECIMAL(10,0) are Int). The grammar's
// rules that give a type give it with no such scale.
struct TypeFlavor {
  TypeFlavor(sql::Type type, bool scale_floats = false) : type(type), scale_floats(scale_floats) {}
  sql::Type type;
  bool scale_floats;
};
// The flavor of the type keyword `word` (in lower case) whose token gives
// `token_type`: the same unless the word is a decimal one or YEAR (Int).
TypeFlavor keyword_flavor(std::string_view word, sql::Type token_type);
// The type of `f` with that scale.
sql::Type scaled_type(TypeFlavor f, std::uint64_t scale);
// The type SQLite's affinity rules give a type name tamzo does not know:
// containing INT, Int; CHAR, CLOB or TEXT, Text; BLOB, Blob; REAL, FLOA or
// DOUB, Float; anything else, Any. MySQL's ENUM is Text.
sql::Type type_affinity(std::string_view word);
// Of the affinities of two words of one type name, the one the rules above
// check first.
sql::Type stronger_affinity(sql::Type a, sql::Type b);
// Whether a word may stand alone among a column's attributes: GENERATED,
// ALWAYS, STORED, VIRTUAL, DEFERRABLE, INITIALLY, DEFERRED, IMMEDIATE,
// ZEROFILL, SIGNED.
bool is_column_word(std::string_view word);
// The current schema of the registered table.
ra::Schema table_like(const Env& env, std::string_view name);

}  // namespace parser_actions
