/*
 * Turns the pieces the grammar has read of one statement into its result: the columns it returns,
 * its parameters and its kind, checked against the table registry. A SELECT block becomes a Core,
 * Cores with an ordering become a Query, and a Query ends as a statement, a source or the
 * arguments of an expression. Parameters are collected in one list that is moved from step to step
 * and appended to, so the order of the calls in a body decides the order of the parameters. Names
 * resolve in Sources, whose `outer` leads to the enclosing scope. Registry changes go through one
 * gate, where a look-ahead parse ends.
 */
#include "sql/parser_actions.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "base/chars.h"
#include "base/names.h"
#include "schema/tables.h"

namespace parser_actions {

namespace {

using sql::Type;

// The registry, to change it. A parse that looks ahead ends here: its
// statement is read whole before it changes a table.
tables::Registry& changing(const Env& env) {
  // The throw passes through the grammar to Parser::State::look_ahead, which counts it as a parse
  // without failure. A check made before this call can still fail a look-ahead parse; one that the
  // registry makes in its own add, drop or alter is not reached there.
  if (env.looking_ahead) throw parser::LookedAhead();
  return env.tables;
}

Result no_rows(stmt::Kind kind, sql::Params params = {}) { return Result{{}, std::move(params), std::move(kind)}; }

// The kind `Kind` of a statement about `table`, made in place: the name is
// copied once, not moved on into the variant.
template <class Kind>
stmt::Kind about(std::string_view table) {
  // The variant starts out holding a default `Kind`, so `Kind` must be default-constructible, with
  // a `table` that a string_view can be assigned to.
  stmt::Kind kind(std::in_place_type<Kind>);
  std::get<Kind>(kind).table = table;
  return kind;
}

// no_rows for a statement about `table`, its kind made in place.
template <class Kind>
Result no_rows_about(std::string_view table, sql::Params params = {}) {
  return Result{{}, std::move(params), about<Kind>(table)};
}

// The columns an INSERT fills: the listed ones, in list order, or all.
ra::Schema target_columns(const ra::Table& t, const std::optional<std::vector<std::string>>& columns) {
  // Projecting is also the check of the list: a name that is no column of the table fails here.
  return columns ? ra::schema::project(*columns, t.schema) : t.schema;
}

// What an INSERT's VALUES rows fill: the listed columns, or all of them.
struct Targets {
  // A reference, like `columns`: the table and the statement's list must both outlive the Targets.
  const ra::Table& table;
  const std::optional<std::vector<std::string>>& columns;
  // The listed columns' types; a listed name is the only one of its kind,
  // or the lookup fails, as the list of the columns (target_columns) would.
  few::Few<sql::Type, 8> listed;
};

// Finds the listed columns once, so that insert_more can hold row after row against the same types
// without looking the names up again.
Targets targets_of(const ra::Table& t, const std::optional<std::vector<std::string>>& columns) {
  Targets targets{t, columns, {}};
  if (columns) {
    targets.listed.reserve(columns->size());
    for (const std::string& c : *columns) targets.listed.push_back(ra::schema::find(t, c).domain);
  }
  return targets;
}

// The query's parameters as placeholder nodes, after `first` if there is
// one.
syntax::Args params_of(const Query& query, std::optional<Expr> first = std::nullopt) {
  // A subquery inside an expression is represented by its parameters alone, which puts them where
  // the subquery stood when the parameters of the expression around it are collected. For `a IN
  // (SELECT ...)` with two parameters in the query this gives three arguments: `a`, then the two.
  syntax::Args out;
  out.reserve(query.params.size() + (first ? 1 : 0));
  if (first) out.push_back(std::move(*first));
  for (const sql::Param& p : query.params) out.push_back(syntax::param(p));
  return out;
}

// `args` with the expressions of `list` moved in after their own.
syntax::Args moved_into(syntax::Args args, std::span<Expr> list) {
  // The expressions behind `list` are left moved from, so the caller must not use them again.
  args.reserve(args.size() + list.size());
  for (Expr& e : list) args.push_back(std::move(e));
  return args;
}

// Fails unless the query yields exactly one column.
void check_one_column(const Query& query) {
  // No columns at all must fail as well as two or more, since query_value reads the front column
  // right after this check.
  if (query.schema.size() != 1)
    throw ra::schema::Error(query.schema,
                            "only one column allowed for SELECT operator in this expression");
}

// An empty parameter list with room for the placeholders of a typical
// statement, so that collecting them does not grow it step by step: the
// parse's room, while no list of the statement has taken it yet.
sql::Params room_for_params(const Env& env) {
  // `env.room` must be set, as Parser::State::run does for each parse, look-ahead ones included.
  // The move takes the room's memory away, so a later call in the same parse starts a block of its
  // own.
  sql::Params params = std::move(env.room->params);
  params.reserve(8);
  return params;
}

// The same for the columns of a SELECT list.
ra::Schema room_for_columns(const Env& env) {
  ra::Schema schema = std::move(env.room->schema);
  schema.reserve(8);
  return schema;
}

// A registered table as the only source of a statement, inside the scope
// of `env`.
syntax::Sources single(const Env& env, const ra::Table& t) {
  syntax::Sources sources;
  sources.emplace_back(t);
  // Keeps the scope around a trigger body or subquery within reach of the statement's names.
  // upsert_params swaps this link for a while and puts it back.
  sources.outer = env.outer;
  return sources;
}

// The parameters of an INSERT's VALUES row, appended to `params`; fails
// unless there is a value for each target.
void params_of_row(const Env& env, const Targets& targets, std::span<const Expr> row, sql::Params& params) {
  const ra::Table& t = targets.table;
  // With the list `(a, b)` and the row `(1, 2, 3)` this is 2, and the row fails with "Expected 2
  // expressions in VALUES list, 3 provided". Without a list the count is the table's full width.
  std::size_t filled = targets.columns ? targets.listed.size() : t.schema.size();
  if (row.size() != filled)
    throw error::Failure("Expected " + std::to_string(filled) + " expressions in VALUES list, " +
                         std::to_string(row.size()) + " provided");
  // Unlisted columns are looked up by name, which fails for a name several
  // unnamed columns share.
  if (targets.columns) syntax::params_of_values(single(env, t), targets.listed.view(), row, params, env.trace);
  else syntax::params_of_values(single(env, t), t.schema, row, params, env.trace);
}

// The LIMIT or OFFSET placeholder, if any, appended to `params`; an unnamed
// one takes the name `unnamed`.
void add_limit_param(const Placeholder* p, const char* unnamed, sql::Params& params) {
  // Null where limit() found a plain number or no OFFSET; neither adds a parameter.
  if (!p) return;
  sql::ParamId id = param_id(*p);
  if (!id.name) id.name = unnamed;
  params.push_back({std::move(id), Type::Int});
}

// An INSERT into `t`, named `table` in the statement, that assigns values to
// its columns.
Result insert_assigns(const Env& env, const ra::Table& t, std::string_view table,
                      const std::vector<syntax::Assign>& assigns) {
  sql::Params params = room_for_params(env);
  syntax::params_of_assigns(single(env, t), assigns, params, env.trace);
  return no_rows_about<stmt::Insert>(table, std::move(params));
}

// The columns of RETURNING over `sources`, their parameters appended to
// `params`; empty without RETURNING.
ra::Schema returning_columns(const Env& env, const syntax::Sources& sources,
                             std::span<const syntax::ResultColumn> returning, sql::Params& params) {
  if (returning.empty()) return {};
  // Declared ahead of `all`, which is made with it, so that it lives at least as long.
  ra::Schema storage;
  const syntax::Columns all = syntax::cross_all(sources, storage);
  ra::Schema schema = syntax::params_of_columns(sources, all, returning, params, env.trace);
  // Works on the schema that params_of_columns has just made, so it has to come second and be
  // given the same sources and columns.
  syntax::infer_schema(returning, sources, all, schema, env.trace);
  return schema;
}

}  // namespace

// Adds `t` to the late scope numbered `n`, making the scopes up to it where they are lacking: if
// there are none yet and `n` is 2, the scopes 0 and 1 are made too and stay empty until something
// is learned for them.
void learn(parser::LateScopes& late, std::size_t n, const syntax::SourceTable& t) {
  if (late.sources.size() <= n) late.sources.resize(n + 1);
  // The name is copied into `late.names` because the source only views it, and what it viewed
  // before may not last until the next parse. Appending to a deque leaves its elements where they
  // are, so the names of sources learned earlier stay valid.
  late.sources[n].emplace_back(late.names.emplace_back(t.name), t.schema());
}

namespace {

// The parameters of the upserts of an INSERT into `t`, appended to `params`.
// The proposed row is `excluded`, found where `t` lacks a name.
void upsert_params(const Env& env, const ra::Table& t, const std::vector<Upsert>& upserts, sql::Params& params) {
  syntax::Sources row = single(env, t);
  syntax::Sources proposed;
  proposed.emplace_back("excluded", t.schema);
  // A link put between the row and the enclosing scope: a name is looked for in the table, then in
  // `excluded`, then further out. It points at the local `proposed`, so no scope that holds it may
  // outlast this call.
  syntax::Outer around{nullptr, nullptr, &proposed, env.outer};
  for (const Upsert& u : upserts) {
    // Learned before the expressions below are resolved, so that a failure in them still leaves
    // this scope known to the next parse. `learning` is set only in the look-ahead parse that
    // learns.
    if (u.scope && env.learning) {
      learn(*env.learning, *u.scope, row.front());
      if (u.excluded) learn(*env.learning, *u.scope, proposed.front());
    }
    // Called for its check alone: a conflict target that names no column of the table fails, and
    // the projected columns are dropped.
    if (u.target) ra::schema::project(*u.target, t.schema);
    syntax::get_params_opt(row, t.schema, u.target_where, params, env.trace);
    // The conflict target's WHERE above sees the table without `excluded`; SET and the WHERE of
    // the update see both. The link is reset at the end of each round, or the next upsert's target
    // would see `excluded` too.
    row.outer = u.excluded ? &around : env.outer;
    syntax::params_of_assigns(row, u.set, params, env.trace);
    syntax::get_params_opt(row, t.schema, u.where, params, env.trace);
    row.outer = env.outer;
  }
}

// An INSERT into `t` whose values' parameters are `params`, with its tail.
Result finish_insert(const Env& env, const ra::Table& t, std::string_view table, sql::Params params,
                     const InsertTail& tail) {
  // The values' parameters are in the list already; those of the upserts and then of RETURNING
  // follow, as in the statement's text. Learning the scope of RETURNING comes before its columns
  // are resolved, because resolving them is what may fail while that scope is unknown.
  upsert_params(env, t, tail.upserts, params);
  if (env.learning && env.learning->returning && !tail.returning.empty())
    learn(*env.learning, *env.learning->returning, single(env, t).front());
  ra::Schema returned = returning_columns(env, single(env, t), tail.returning, params);
  return Result{std::move(returned), std::move(params), about<stmt::Insert>(table)};
}

}  // namespace

const syntax::Descriptor text_op{Type::Text, false};
// The one of these four whose result follows its operands; bit_op below is Int whatever they are.
const syntax::Descriptor numeric_op{.result = Type::Int, .typing = syntax::Typing::Promoted};
const syntax::Descriptor bit_op{Type::Int, false};
const syntax::Descriptor bool_op{Type::Bool, false};

// ---- Statements ------------------------------------------------------------------

Result create_table(const Env& env, std::string_view name, ra::Schema schema) {
  changing(env).add({std::string(name), std::move(schema)});
  return no_rows_about<stmt::Create>(name);
}

Result create_table_if_not_exists(const Env& env, std::string_view name, ra::Schema schema) {
  // An existing table keeps its columns, and `schema` is dropped. Since nothing changes then, a
  // look-ahead parse does not end here but goes on to the result.
  if (!env.tables.exists(name)) changing(env).add({std::string(name), std::move(schema)});
  return no_rows_about<stmt::Create>(name);
}

Result create_as(const Env& env, std::string_view name, Query query, bool if_not_exists) {
  // The query's columns become the table's, while its parameters belong to the statement and are
  // reported even where the table exists and nothing is added.
  if (!if_not_exists || !env.tables.exists(name)) changing(env).add({std::string(name), std::move(query.schema)});
  return no_rows_about<stmt::Create>(name, std::move(query.params));
}

// The columns are all taken as Text. A registered table of that name is left as it is, because the
// work goes to create_table_if_not_exists.
Result create_virtual(const Env& env, std::string_view name, const std::vector<std::string>& columns) {
  ra::Schema schema;
  for (const std::string& c : columns) schema.push_back(ra::attr(c, Type::Text));
  return create_table_if_not_exists(env, name, std::move(schema));
}

// The scope for the body of a trigger: both rows have all the table's columns, whichever event the
// trigger is for.
syntax::Sources trigger_rows(const Env& env, std::string_view table) {
  const ra::Table& t = env.tables.get(table);
  syntax::Sources rows;
  rows.emplace_back("new", t.schema);
  rows.emplace_back("old", t.schema);
  return rows;
}

// An unregistered table gives an empty scope and no failure, since find, unlike get, can answer
// with null.
syntax::Sources table_scope(const Env& env, std::string_view table) {
  syntax::Sources scope;
  if (const ra::Table* t = env.tables.find(table)) scope.emplace_back(*t);
  return scope;
}

Result create_trigger(std::string_view name) { return no_rows_about<stmt::Create>(name); }

Result drop_other(std::string_view name) { return no_rows_about<stmt::Drop>(name); }

// Tells a column with a prefix length from a call on an expression: `title(10)` gives "title", but
// `lower(title)` gives an empty view, as its argument is a column and no Int value. `args` may be
// null, and the size is tested before front() is used.
std::string_view index_call(std::string_view name, const Exprs* args) {
  bool prefix = args && args->size() == 1 && std::holds_alternative<syntax::Value>(args->front().node->kind) &&
                std::get<syntax::Value>(args->front().node->kind).type == Type::Int;
  return prefix ? name : std::string_view();
}

Result create_index(const Env& env, std::string_view index, std::string_view table,
                    const std::vector<std::string>& columns) {
  // The projection is dropped; it is made so that an unknown column fails the statement. The
  // registry stays unchanged, so a look-ahead parse runs through to the result.
  ra::schema::project(columns, env.tables.get(table).schema);
  return no_rows(stmt::CreateIndex{std::string(index)});
}

Result drop_table(const Env& env, std::string_view name) {
  changing(env).drop(name);
  return no_rows_about<stmt::Drop>(name);
}

Result drop_table_if_exists(const Env& env, std::string_view name) {
  if (env.tables.exists(name)) changing(env).drop(name);
  return no_rows_about<stmt::Drop>(name);
}

Result alter_table(const Env& env, std::string_view name, const std::vector<AlterAction>& actions) {
  // The table's name as the actions so far left it.
  std::string_view now = name;
  // The actions apply one after another, each to the table as the last one left it. For `a` with a
  // rename to `b` and then an added column, the second action alters `b`, while the result still
  // names `a`. A look-ahead parse ends at the first action that changes something.
  for (const AlterAction& a : actions) {
    if (const auto* add = std::get_if<AddColumn>(&a)) {
      changing(env).alter_add(now, add->attr, add->pos);
    } else if (const auto* drop = std::get_if<DropColumn>(&a)) {
      changing(env).alter_drop(now, drop->name);
    } else if (const auto* column = std::get_if<RenameColumn>(&a)) {
      changing(env).alter_rename(now, column->from, column->to);
    } else if (const auto* table = std::get_if<RenameTable>(&a); table && env.tables.exists(now)) {
      // Tested before the drop, so that a clash of names does not cost the registry the old table.
      if (env.tables.exists(table->to))
        throw error::Failure("table " + std::string(table->to) + " already exists");
      // A copy, not a reference: the drop that follows removes the table it is taken from.
      ra::Schema schema = env.tables.get(now).schema;
      changing(env).drop(now);
      changing(env).add({std::string(table->to), std::move(schema)});
      now = table->to;
    }
  }
  return no_rows_about<stmt::Alter>(name);
}

Result insert_values(const Env& env, std::string_view table, const std::optional<std::vector<std::string>>& columns,
                     const Exprs* values) {
  const ra::Table& t = env.tables.get(table);
  // Without a row of values the columns to fill travel in the kind itself; the other INSERT
  // actions set just its table.
  if (!values) return no_rows(stmt::Insert{target_columns(t, columns), std::string(table)});
  sql::Params params = room_for_params(env);
  params_of_row(env, targets_of(t, columns), *values, params);
  return no_rows_about<stmt::Insert>(table, std::move(params));
}

Result insert_more(const Env& env, InsertRow first, std::span<const std::span<const Expr>> more,
                   const InsertTail& tail) {
  const ra::Table& t = env.tables.get(first.table);
  Targets targets = targets_of(t, first.columns);
  // The first row's parameters were collected when that row was read. They are moved out of its
  // result and the other rows' added behind them, which keeps the order of the text.
  sql::Params params = std::move(first.result->params);
  for (std::span<const Expr> row : more) params_of_row(env, targets, row, params);
  return finish_insert(env, t, first.table, std::move(params), tail);
}

// There are no values to collect, so the list starts empty and holds just the parameters of the
// tail.
Result insert_default(const Env& env, std::string_view table, const InsertTail& tail) {
  return finish_insert(env, env.tables.get(table), table, room_for_params(env), tail);
}

Result insert_set_upsert(const Env& env, std::string_view table, std::vector<syntax::Assign> assigns,
                         const InsertTail& tail) {
  const ra::Table& t = env.tables.get(table);
  sql::Params params = room_for_params(env);
  syntax::params_of_assigns(single(env, t), assigns, params, env.trace);
  return finish_insert(env, t, table, std::move(params), tail);
}

syntax::Joined from_clause(const Env& env, syntax::Source first, std::vector<syntax::Join> joins) {
  return syntax::join(std::move(first), std::move(joins), env.trace);
}

Result update_from(const Env& env, std::string_view table, std::vector<syntax::Assign> assigns,
                   std::optional<syntax::Joined> from, const std::optional<Expr>& where,
                   std::span<const syntax::ResultColumn> returning) {
  const ra::Table& t = env.tables.get(table);
  // Two scopes on purpose: `target` has the updated table alone, for the assigned columns and
  // RETURNING, while `sources` adds the tables of FROM, for the assigned values and WHERE.
  syntax::Sources target = single(env, t);
  syntax::Sources sources = single(env, t);
  sql::Params params = room_for_params(env);
  if (from)
    for (syntax::SourceTable& s : from->sources) sources.push_back(std::move(s));
  syntax::params_of_assigns_to(target, sources, assigns, params, env.trace);
  // The FROM clause was joined before this action, but its parameters go in after those of SET and
  // ahead of those of WHERE, as the text has them.
  if (from) sql::append(params, std::move(from->params));
  ra::Schema storage;
  syntax::get_params_opt(sources, syntax::cross_all(sources, storage), where, params, env.trace);
  ra::Schema returned = returning_columns(env, target, returning, params);
  return Result{std::move(returned), std::move(params), about<stmt::Update>(table)};
}

Result delete_rows(const Env& env, std::string_view table, const std::optional<Expr>& where,
                   std::span<const Expr> order, sql::Params limit,
                   std::span<const syntax::ResultColumn> returning) {
  const ra::Table& t = env.tables.get(table);
  syntax::Sources sources = single(env, t);
  sql::Params params = room_for_params(env);
  // With a single source its own columns are the whole row, so this needs no cross_all and no
  // storage for one.
  syntax::get_params_opt(sources, syntax::Columns(sources.front()), where, params, env.trace);
  // RETURNING's parameters precede those of ORDER BY and LIMIT, the same order as in update_table.
  ra::Schema returned = returning_columns(env, sources, returning, params);
  syntax::params_of_order(order, {}, sources, params, env.trace);
  sql::append(params, std::move(limit));
  return Result{std::move(returned), std::move(params), about<stmt::Delete>(table)};
}

Result insert_select(const Env& env, std::string_view table, const std::optional<std::vector<std::string>>& columns,
                     Query query) {
  // The combined columns are dropped; the call is there to fail a query whose columns do not fit
  // the ones to fill.
  ra::schema::compound(target_columns(env.tables.get(table), columns), query.schema);
  return no_rows_about<stmt::Insert>(table, std::move(query.params));
}

Result insert_select_tail(const Env& env, std::string_view table,
                          const std::optional<std::vector<std::string>>& columns, Query query,
                          const InsertTail& tail) {
  const ra::Table& t = env.tables.get(table);
  ra::schema::compound(target_columns(t, columns), query.schema);
  return finish_insert(env, t, table, std::move(query.params), tail);
}

// After `INSERT INTO t SELECT a FROM s` an ON could open a join condition as well as ON CONFLICT.
// select_core and select_stmt work out whether the query ends that way; a WHERE in between, even
// `WHERE true`, settles it. `query` must not be null.
void check_upsert_after(const Query* query) {
  if (query->ends_with_table) throw error::Failure("an upsert after a FROM clause needs a WHERE clause before it");
}

Result insert_set(const Env& env, std::string_view table, std::vector<syntax::Assign> assigns) {
  return insert_assigns(env, env.tables.get(table), table, assigns);
}

Result update_table(const Env& env, std::string_view table, std::vector<syntax::Assign> assigns,
                    const std::optional<Expr>& where, std::span<const Expr> order,
                    sql::Params limit, std::span<const syntax::ResultColumn> returning) {
  syntax::Sources sources = single(env, env.tables.get(table));
  sql::Params params = room_for_params(env);
  // SET and WHERE are handled in one call; RETURNING, ORDER BY and LIMIT then append theirs in
  // turn.
  syntax::params_of_set_where(sources, assigns, where, params, env.trace);
  ra::Schema returned = returning_columns(env, sources, returning, params);
  syntax::params_of_order(order, {}, sources, params, env.trace);
  sql::append(params, std::move(limit));
  return Result{std::move(returned), std::move(params), about<stmt::Update>(table)};
}

Result update_sources(const Env& env, std::vector<syntax::Source> items, std::vector<syntax::Assign> assigns,
                      const std::optional<Expr>& where) {
  syntax::Sources sources;
  sources.outer = env.outer;
  sql::Params params = room_for_params(env);
  sources.reserve(items.size());
  // The tables stand before SET in this form, so their parameters go in first, unlike in
  // update_from, where FROM follows SET.
  for (syntax::Source& s : items) {
    sql::append(params, std::move(s.params));
    sources.push_back(std::move(s.table));
  }
  syntax::params_of_set_where(sources, assigns, where, params, env.trace);
  // Several tables may be updated, so the kind names none.
  return no_rows(stmt::Update{std::nullopt}, std::move(params));
}

// The target must be a column node: std::get throws for any other kind, and Parser::State::run
// passes that exception on without making it a parser_utils::Error.
syntax::Assign assign(Expr target, Expr value) {
  return {std::get<syntax::Column>(std::move(target.node->kind)), std::move(value)};
}

// Swaps instead of moving, so the lists `into` held before go to `query` together with their
// memory.
void query_statement(Query& query, Result& into) {
  into.schema.swap(query.schema);
  into.params.swap(query.params);
  into.kind = stmt::Select{query.single_row};
}

Result delete_from(const Env& env, std::string_view table, const std::optional<Expr>& where) {
  const ra::Table& t = env.tables.get(table);
  syntax::Sources sources = single(env, t);
  sql::Params params = room_for_params(env);
  syntax::get_params_opt(sources, syntax::Columns(sources.front()), where, params, env.trace);
  return no_rows_about<stmt::Delete>(table, std::move(params));
}

Result no_effect() { return no_rows(stmt::Other{}); }

// Compares exactly, so the words must come in lower case. `unbounded preceding` and `current row`
// pass; `current following` does not.
bool is_frame_bound(std::string_view first, std::string_view second) {
  if (first == "unbounded" || first == "1") return second == "preceding" || second == "following";
  return first == "current" && second == "row";
}

bool is_exclusion(std::string_view first, std::string_view second) {
  return (first == "no" && second == "others") || (first == "current" && second == "row");
}

bool is_no_effect_word(std::string_view word) {
  static constexpr std::string_view words[] = {
      "pragma", "begin", "commit", "savepoint", "release", "vacuum", "analyze",
      "reindex", "attach", "detach", "use", "lock", "unlock"};
  return std::find(std::begin(words), std::end(words), word) != std::end(words);
}


// ---- Queries -------------------------------------------------------------------------

namespace {

// A SELECT block over the joined sources `j`.
Core finish_core(const Env& env, std::span<const syntax::ResultColumn> columns, syntax::Joined& j,
                 const std::optional<Expr>& where, const Grouping& grouping) {
  // Set before anything is resolved, so that a correlated subquery can name columns of the query
  // around it.
  j.sources.outer = env.outer;
  // An aggregate without GROUP BY, as in `SELECT count(*) FROM t`, yields one row; with GROUP BY
  // there is one per group, so the columns alone do not settle it.
  bool single = grouping.group.empty() && syntax::test_singlerow(columns);
  const syntax::Columns joined = j.columns();
  sql::Params params = room_for_params(env);
  ra::Schema schema = syntax::params_of_columns(j.sources, joined, columns, params, env.trace, room_for_columns(env));
  // The joins were resolved before the columns, but their parameters belong behind them. `SELECT a
  // + ? FROM s JOIN u ON u.id = ? WHERE b = ?` gives the column's, the join's, then the WHERE's.
  sql::append(params, std::move(j.params));
  syntax::get_params_opt(j.sources, joined, where, params, env.trace);
  syntax::get_params_l(j.sources, joined, grouping.group, params, env.trace);
  syntax::get_params_opt(j.sources, joined, grouping.having, params, env.trace);
  syntax::get_params_l(j.sources, joined, grouping.windows, params, env.trace);
  syntax::infer_schema(columns, j.sources, joined, schema, env.trace);
  // The scope around ends with this query; ORDER BY sees its own sources.
  j.sources.outer = nullptr;
  return Core{std::move(schema), std::move(params), std::move(j.sources), single};
}

}  // namespace

Core select_core(const Env& env, std::span<const syntax::ResultColumn> columns, syntax::Source&& first,
                 std::vector<syntax::Join>&& joins, const std::optional<Expr>& where,
                 const Grouping& grouping) {
  // Whether ON after the clause would be the last table's join condition.
  bool condition_open = joins.empty() || std::holds_alternative<syntax::Default>(joins.back().cond) ||
                        std::holds_alternative<syntax::Cross>(joins.back().cond) ||
                        std::holds_alternative<syntax::Natural>(joins.back().cond);
  // Moves `joins` away, which is why `condition_open` had to be worked out first.
  syntax::Joined j = syntax::join(std::move(first), std::move(joins), env.trace);
  Core core = finish_core(env, columns, j, where, grouping);
  // A WHERE, GROUP BY, HAVING or window after FROM takes the open end away. check_upsert_after
  // reads this flag once select_stmt has passed it on to the Query.
  core.ends_with_table =
      condition_open && !where && grouping.group.empty() && !grouping.having && grouping.windows.empty();
  return core;
}

Core select_no_from(const Env& env, std::span<const syntax::ResultColumn> columns,
                    const std::optional<Expr>& where, const Grouping& grouping) {
  // A star has no table to stand for here, so anything but a plain expression column fails.
  for (const syntax::ResultColumn& c : columns)
    if (!std::holds_alternative<syntax::ExprColumn>(c)) throw error::Failure("no tables specified");
  // Empty sources: names in the expressions can then be found only in the enclosing scope, which
  // finish_core links in.
  syntax::Joined j;
  return finish_core(env, columns, j, where, grouping);
}

Core values_core(const Env& env, std::span<const std::span<const Expr>> rows) {
  // front() is read inside the loop, so an empty `rows` never reaches it.
  for (std::span<const Expr> row : rows)
    if (row.size() != rows.front().size())
      throw error::Failure("all VALUES must have the same number of terms");
  syntax::Sources sources;
  sources.outer = env.outer;
  sql::Params params = room_for_params(env);
  ra::Schema schema = syntax::values_columns(sources, rows, params, env.trace);
  // Cut for the same reason as in finish_core: the Core goes on to be used after the enclosing
  // scope may have ended.
  sources.outer = nullptr;
  return Core{std::move(schema), std::move(params), std::move(sources), false};
}

Query select_stmt(const Env& env, Core&& first, std::span<Core> parts, Ordering&& ordering) {
  std::optional<Limit>& limit = ordering.limit;
  if (env.debug)
    (*env.debug)(std::string("singlerow=") + (first.single_row ? "true" : "false") +
                 " other=" + std::to_string(parts.size()));
  // Folds from the left: with two parts, the first block is combined with part one, and that
  // result with part two.
  for (const Core& part : parts) first.schema = ra::schema::compound(first.schema, part.schema);
  // One row is certain for a lone block known to give one, or under LIMIT 1. Two such blocks in a
  // UNION can give two rows, so `parts` must be empty for the first case.
  bool single_row = (first.single_row && parts.empty()) || (limit && limit->single_row);
  sql::Params params = std::move(first.params);
  for (Core& part : parts) sql::append(params, std::move(part.params));
  // Comes after the parameters of all the blocks, and looks names up in the combined columns and
  // the first block's sources; the sources of the other parts are not seen.
  syntax::params_of_order(ordering.order, first.schema, first.sources, params, env.trace);
  if (limit) sql::append(params, std::move(limit->params));
  // Anything after the first block, be it another block, ORDER BY or LIMIT, means that a following
  // ON can no longer belong to the FROM clause.
  bool ends_with_table = first.ends_with_table && parts.empty() && ordering.order.empty() && !limit;
  return Query{std::move(first.schema), std::move(params), single_row, ends_with_table};
}

Limit limit(const IntOrParam& count, const std::optional<IntOrParam>& offset) {
  const auto* count_param = std::get_if<Placeholder>(&count);
  // Null both without an OFFSET and where it is a plain number.
  const auto* offset_param = offset ? std::get_if<Placeholder>(&*offset) : nullptr;
  Limit out;
  out.params.reserve((count_param ? 1 : 0) + (offset_param ? 1 : 0));
  // In text order: LIMIT offset, count puts the offset first.
  if (count_param && offset_param && offset_param->pos.start < count_param->pos.start) {
    add_limit_param(offset_param, "offset", out.params);
    add_limit_param(count_param, "limit", out.params);
  } else {
    add_limit_param(count_param, "limit", out.params);
    add_limit_param(offset_param, "offset", out.params);
  }
  const auto* n = std::get_if<std::uint64_t>(&count);
  // Just the literal 1 counts. A placeholder may be bound to any number when the statement runs,
  // so it promises nothing.
  out.single_row = n && *n == 1;
  return out;
}

void learn_from(parser::LateScopes& late, std::size_t n, const syntax::Source& first,
                const std::vector<syntax::Join>* joins) {
  // The first table goes in ahead of the joined ones, so the scope lists its sources in the order
  // of the FROM clause. `joins` may be null for a clause without any.
  learn(late, n, first.table);
  if (joins)
    for (const syntax::Join& j : *joins) learn(late, n, j.source.table);
}

syntax::Source table_source(const Env& env, const CommonTables& ctes, std::string_view name) {
  // The WITH tables are asked first, so one of them hides a registered table of the same name.
  if (const ra::Table* t = ctes.find(name)) return syntax::Source{syntax::SourceTable(*t), {}};
  return syntax::Source{syntax::SourceTable(env.tables.get(name)), {}};
}

// The parameters stay beside the table, so that whoever uses the source, such as update_sources,
// can put them where the text has them.
syntax::Source subquery_source(Core&& core) {
  return syntax::Source{syntax::SourceTable("", std::move(core.schema)), std::move(core.params)};
}

syntax::Source subquery_source(Query&& query) {
  return syntax::Source{syntax::SourceTable("", std::move(query.schema)), std::move(query.params)};
}

// ---- WITH ------------------------------------------------------------------------

void prepend(sql::Params first, sql::Params& to) {
  // Appends to `first` and moves the whole back: with `first` holding a and `to` holding b, c,
  // `to` ends as a, b, c.
  sql::append(first, std::move(to));
  to = std::move(first);
}

// Starts a table that cannot be found yet; open or finish makes it visible. `begun_` is a stack of
// those still being read, so nested WITH clauses finish from the inside out. It holds indexes,
// which stay right as `entries_` grows.
std::size_t CommonTables::begin(std::string_view name, std::optional<std::vector<std::string>> columns) {
  entries_.push_back({{std::string(name), {}}, std::move(columns)});
  begun_.push_back(entries_.size() - 1);
  return entries_.size() - 1;
}

// May run twice for one entry, from open and then from finish. The second run replaces the
// columns, so the listed names are applied again and `e.columns` must not be moved away. `WITH
// c(x, y) AS (SELECT 1)` fails with "table c has 1 values for 2 columns".
void CommonTables::define(Entry& e, const ra::Schema& schema) {
  e.table.schema = schema;
  if (e.columns) {
    if (e.columns->size() != schema.size())
      throw error::Failure("table " + e.table.name + " has " + std::to_string(schema.size()) +
                           " values for " + std::to_string(e.columns->size()) + " columns");
    for (std::size_t i = 0; i < schema.size(); ++i) e.table.schema[i].name = (*e.columns)[i];
  }
  e.visible = true;
}

// Makes a recursive table visible to its own later parts, with the columns of its first part. The
// entry stays on `begun_`, since finish still has to define it.
void CommonTables::open(const ra::Schema& first) { define(entries_[begun_.back()], first); }

// Needs a begin that no finish has matched yet; on an empty `begun_`, back() is undefined.
void CommonTables::finish(const ra::Schema& schema) {
  define(entries_[begun_.back()], schema);
  begun_.pop_back();
}

// Hides the tables from `first` on, the index that begin returned. They are not erased, so the
// indexes of other entries keep their meaning.
void CommonTables::end(std::size_t first) {
  for (std::size_t i = first; i < entries_.size(); ++i) entries_[i].visible = false;
}

const ra::Table* CommonTables::find(std::string_view name) const {
  // Searched from the newest, so the table of an inner WITH hides an outer one of the same name,
  // which is found again once the inner one is ended.
  for (auto e = entries_.rbegin(); e != entries_.rend(); ++e)
    if (e->visible && names::equal(e->table.name, name)) return &e->table;
  return nullptr;
}

// Both lists go together, since `begun_` holds indexes into `entries_`.
void CommonTables::forget() {
  entries_.clear();
  begun_.clear();
}

syntax::Source* with_alias(syntax::Source* s, std::string_view alias) {
  s->table.name = alias;
  return s;
}

// ---- Expressions ------------------------------------------------------------------------

sql::ParamId param_id(const Placeholder& p) {
  // The missing name of a "?" is what lets add_limit_param put "limit" or "offset" in its place.
  if (p.name.empty()) return {std::nullopt, p.pos};
  return {std::string(p.name), p.pos};
}

namespace {

// The placeholder's name, none for "?".
std::optional<std::string_view> param_name(const Placeholder& p) {
  if (p.name.empty()) return std::nullopt;
  return p.name;
}

}  // namespace

Expr param(const Placeholder& p) { return syntax::param(param_name(p), p.pos); }

Expr between(Expr a, Expr low, Expr high) {
  std::vector<Expr> args;
  args.reserve(3);
  args.push_back(std::move(a));
  args.push_back(std::move(low));
  args.push_back(std::move(high));
  // A test: Int whatever its operands, unlike arithmetic.
  return syntax::func({Type::Int, false}, std::move(args));
}

Expr like(Expr a, Expr pattern, std::optional<Expr> escape) {
  syntax::Args args(std::in_place, std::move(a), std::move(pattern));
  if (escape) args.push_back(std::move(*escape));
  return syntax::func({Type::Any, false}, std::move(args));
}

// The tested expression is the first argument and the list follows, so parameters are met in the
// order of the text.
Expr in_list(Expr a, std::span<Expr> list) {
  return syntax::func({Type::Any, false}, moved_into(syntax::Args(std::in_place, std::move(a)), list));
}

Expr in_query(Expr a, Query query) {
  check_one_column(query);
  return syntax::func({Type::Any, false}, params_of(query, std::move(a)));
}

Expr* in_table(const Env& env, const CommonTables& ctes, Expr* a, std::string_view table) {
  // The table brings no parameters, so `a` is returned as it is and the table is just checked to
  // exist. A WITH table is in no registry and must be tried first.
  if (!ctes.find(table)) env.tables.check(table);
  return a;
}

Expr query_value(Query query) {
  check_one_column(query);
  // The value has the type of the query's one column; the check above makes front() valid.
  return syntax::func({query.schema.front().domain, false}, params_of(query));
}

// Has no check_one_column, as EXISTS takes a query of any width.
Expr exists(Query query) { return syntax::func(bool_op, params_of(query)); }

Expr case_of(std::optional<Expr> operand, std::vector<CaseBranch> branches,
             std::optional<Expr> otherwise) {
  std::vector<Expr> args;
  // Two for each branch, plus the operand and the ELSE: at most 6 for two branches. The arguments
  // are laid out flat in text order.
  args.reserve(branches.size() * 2 + 2);
  if (operand) args.push_back(std::move(*operand));
  for (CaseBranch& b : branches) {
    args.push_back(std::move(b.when));
    args.push_back(std::move(b.then));
  }
  if (otherwise) args.push_back(std::move(*otherwise));
  return syntax::func({Type::Any, false}, std::move(args));
}

namespace {

// `call` annotated with `more`: typed as `call`, aggregate when `aggregate`.
Expr annotated(Expr call, std::span<Expr> more, bool aggregate) {
  const auto* f = std::get_if<syntax::Func>(&call.node->kind);
  if (!f) throw error::Failure("FILTER and OVER follow a function call");
  // FILTER leaves an aggregate one, so `count(x) FILTER (...)` can still make a query single-row.
  // OVER gives a value for each row, so `sum(x) OVER ()` must not count as an aggregate. `f`
  // points into `call`, so it is read before `call` is moved.
  syntax::Descriptor fn{Type::Any, aggregate && f->fn.aggregate, -1};
  fn.annotated = true;
  return syntax::func(fn, moved_into(syntax::Args(std::in_place, std::move(call)), more));
}

}  // namespace

Expr filtered(Expr call, Expr condition) { return annotated(std::move(call), {&condition, 1}, true); }

Expr windowed(Expr call, std::span<Expr> window) { return annotated(std::move(call), window, false); }

// Typed Int from the start, unlike param(), which gives no type.
Expr frame_param(const Placeholder& p) { return syntax::param(param_name(p), p.pos, Type::Int); }

Expr cast(Expr e, sql::Type type) { return syntax::func({type, false}, syntax::Args(std::in_place, std::move(e))); }

Expr call(std::string_view name, std::span<Expr> args) {
  return syntax::func(syntax::function_type(name), moved_into({}, args));
}

// ---- Table definitions -----------------------------------------------------------------

ra::Schema finish_column_list(std::span<const ColumnDef> columns) {
  ra::Schema out;
  out.reserve(columns.size());
  for (const ColumnDef& c : columns) out.push_back(ra::attr(c.name, c.type));
  return out;
}

TypeFlavor keyword_flavor(std::string_view word, sql::Type token_type) {
  struct Entry {
    std::string_view word;
    bool scale_floats;
  };
  // The decimal types, and MySQL's YEAR, a number like 2024.
  static constexpr Entry table[] = {{"numeric", true}, {"decimal", true}, {"dec", true},
                                    {"fixed", true},   {"number", true},  {"year", false}};
  for (const Entry& e : table)
    if (e.word == word) return {Type::Int, e.scale_floats};
  // Any other word keeps the type its token came with.
  return token_type;
}

sql::Type scaled_type(TypeFlavor f, std::uint64_t scale) {
  // `decimal(10, 2)` has a scale of 2 and becomes Float; `decimal(10, 0)` stays Int. `year` has
  // `scale_floats` off, so no scale changes it.
  return f.scale_floats && scale > 0 ? Type::Float : f.type;
}

namespace {

// The affinities in the order the rules check them.
constexpr Type affinity_order[] = {Type::Int, Type::Text, Type::Blob, Type::Float, Type::Any};

// A lower rank is stronger. A type that is not in the list, such as Bool, gets 5 and comes behind
// them all.
int affinity_rank(Type t) {
  return static_cast<int>(std::find(std::begin(affinity_order), std::end(affinity_order), t) -
                          std::begin(affinity_order));
}

}  // namespace

sql::Type type_affinity(std::string_view word) {
  // Unquoted words arrive in lower case; quoted ones as written.
  std::string w(word);
  for (char& c : w) c = chars::to_lower(c);
  // Has to be named, since "enum" contains none of the parts below and would end as Any.
  if (w == "enum") return Type::Text;
  auto has = [&](std::string_view part) { return w.find(part) != std::string::npos; };
  // The first match wins, so the order of the tests matters: "charint" is Int although it contains
  // "char", and even "point" is Int because of its ending.
  if (has("int")) return Type::Int;
  if (has("char") || has("clob") || has("text")) return Type::Text;
  if (has("blob")) return Type::Blob;
  if (has("real") || has("floa") || has("doub")) return Type::Float;
  return Type::Any;
}

// Merges the affinities of two words of one type name: for "double" and "int" the ranks are 3 and
// 0, so Int wins, as it would if the rules were run over the whole name.
sql::Type stronger_affinity(sql::Type a, sql::Type b) { return affinity_rank(a) <= affinity_rank(b) ? a : b; }

// Matches whole words in lower case, so the caller passes them as the lexer lowers them.
bool is_column_word(std::string_view word) {
  static constexpr std::string_view words[] = {"generated", "always",   "stored",    "virtual",
                                               "deferrable", "initially", "deferred", "immediate",
                                               "zerofill",  "signed"};
  return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

// Returned by value, so the new table's columns are independent of the table they were taken from.
ra::Schema table_like(const Env& env, std::string_view name) { return env.tables.get(name).schema; }

}  // namespace parser_actions
