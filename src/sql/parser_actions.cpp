#include "sql/parser_actions.h"

#include <cstdio>

#include "driver/config.h"
#include "schema/tables.h"
#include "sql/parser_state.h"

namespace parser_actions {

namespace {

using sql::Type;

void append(sql::Params& to, const sql::Params& from) { to.insert(to.end(), from.begin(), from.end()); }

Result no_rows(stmt::Kind kind, sql::Params params = {}) { return Result{{}, std::move(params), std::move(kind)}; }

// The columns an INSERT fills: the listed ones, in list order, or all.
ra::Schema target_columns(const ra::Table& t, const std::optional<std::vector<std::string>>& columns) {
  return columns ? ra::schema::project(*columns, t.schema) : t.schema;
}

// The query's parameters as placeholder nodes.
std::vector<Expr> params_of(const Result& query) {
  std::vector<Expr> out;
  out.reserve(query.params.size());
  for (const sql::Param& p : query.params) out.push_back(Expr{syntax::Param{p}, 0});
  return out;
}

// params_of, for a query that must yield exactly one column.
std::vector<Expr> select_value(const Result& query) {
  if (query.schema.size() != 1)
    throw ra::schema::Error(query.schema,
                            "only one column allowed for SELECT operator in this expression");
  return params_of(query);
}

sql::Param limit_param(const sql::ParamId& id, const char* unnamed) {
  sql::Param p{id, Type::Int};
  if (!p.id.name) p.id.name = unnamed;
  return p;
}

}  // namespace

const syntax::Descriptor text_op{Type::Text, false};
const syntax::Descriptor numeric_op{Type::Int, false};
const syntax::Descriptor bool_op{Type::Bool, false};

// ---- Statements ------------------------------------------------------------------

Result create_table(std::string name, ra::Schema schema) {
  tables::add({name, std::move(schema)});
  return no_rows(stmt::Create{std::move(name)});
}

Result create_table_if_not_exists(std::string name, ra::Schema schema) {
  if (!tables::exists(name)) tables::add({name, std::move(schema)});
  return no_rows(stmt::Create{std::move(name)});
}

Result create_as(std::string name, Result query) {
  tables::add({name, std::move(query.schema)});
  return no_rows(stmt::Create{std::move(name)}, std::move(query.params));
}

Result create_index(std::string index, const std::string& table,
                    const std::vector<std::string>& columns) {
  ra::schema::project(columns, tables::get(table).schema);
  return no_rows(stmt::CreateIndex{std::move(index)});
}

Result drop_table(std::string name) {
  tables::drop(name);
  return no_rows(stmt::Drop{std::move(name)});
}

Result drop_table_if_exists(std::string name) {
  if (tables::exists(name)) tables::drop(name);
  return no_rows(stmt::Drop{std::move(name)});
}

Result alter_table(std::string name, const std::vector<AlterAction>& actions) {
  for (const AlterAction& a : actions) {
    if (const auto* add = std::get_if<AddColumn>(&a)) {
      tables::alter_add(name, add->attr, add->pos);
    } else if (const auto* drop = std::get_if<DropColumn>(&a)) {
      tables::alter_drop(name, drop->name);
    }
  }
  return no_rows(stmt::Alter{std::move(name)});
}

Result insert_values(std::string table, const std::optional<std::vector<std::string>>& columns,
                     std::optional<std::vector<Expr>> values) {
  const ra::Table& t = tables::get(table);
  ra::Schema target = target_columns(t, columns);
  if (!values) return no_rows(stmt::Insert{std::move(target), std::move(table)});
  if (values->size() != target.size())
    throw error::Failure("Expected " + std::to_string(target.size()) +
                         " expressions in VALUES list, " + std::to_string(values->size()) +
                         " provided");
  std::vector<syntax::Assign> assigns;
  assigns.reserve(target.size());
  for (std::size_t i = 0; i < target.size(); ++i)
    assigns.push_back({syntax::Column{target[i].name, std::nullopt}, std::move((*values)[i])});
  return no_rows(stmt::Insert{std::nullopt, std::move(table)}, syntax::params_of_assigns({t}, assigns));
}

Result insert_select(std::string table, const std::optional<std::vector<std::string>>& columns,
                     Result query) {
  ra::schema::compound(target_columns(tables::get(table), columns), query.schema);
  return no_rows(stmt::Insert{std::nullopt, std::move(table)}, std::move(query.params));
}

Result insert_set(std::string table, const std::vector<syntax::Assign>& assigns) {
  sql::Params params = syntax::params_of_assigns({tables::get(table)}, assigns);
  return no_rows(stmt::Insert{std::nullopt, std::move(table)}, std::move(params));
}

Result update_table(std::string table, const std::vector<syntax::Assign>& assigns,
                    const std::optional<Expr>& where, const std::vector<Expr>& order,
                    sql::Params limit) {
  syntax::Sources sources{tables::get(table)};
  sql::Params params = syntax::params_of_assigns(sources, assigns);
  append(params, syntax::get_params_opt(sources, syntax::sources_schema(sources), where));
  append(params, syntax::params_of_order(order, {}, sources));
  append(params, limit);
  return no_rows(stmt::Update{std::move(table)}, std::move(params));
}

Result update_sources(std::vector<syntax::Source> items, const std::vector<syntax::Assign>& assigns,
                      const std::optional<Expr>& where) {
  syntax::Sources sources;
  sql::Params params;
  for (syntax::Source& s : items) {
    append(params, s.params);
    sources.push_back(std::move(s.table));
  }
  append(params, syntax::params_of_assigns(sources, assigns));
  append(params, syntax::get_params_opt(sources, syntax::sources_schema(sources), where));
  return no_rows(stmt::Update{std::nullopt}, std::move(params));
}

Result delete_from(std::string table, const std::optional<Expr>& where) {
  const ra::Table& t = tables::get(table);
  sql::Params params = syntax::get_params_opt({t}, t.schema, where);
  return no_rows(stmt::Delete{std::move(table)}, std::move(params));
}

// ---- Queries -------------------------------------------------------------------------

Core select_core(const std::vector<syntax::ResultColumn>& columns, syntax::Source first,
                 std::vector<syntax::Join> joins, const std::optional<Expr>& where,
                 const std::vector<Expr>& group, const std::optional<Expr>& having) {
  syntax::Joined j = syntax::join(std::move(first), std::move(joins));
  bool single = group.empty() && syntax::test_singlerow(columns);
  sql::Params params = syntax::params_of_columns(j.sources, j.schema, columns);
  append(params, j.params);
  append(params, syntax::get_params_opt(j.sources, j.schema, where));
  append(params, syntax::get_params_l(j.sources, j.schema, group));
  append(params, syntax::get_params_opt(j.sources, j.schema, having));
  ra::Schema schema = syntax::infer_schema(columns, j.sources, j.schema);
  return Core{std::move(schema), std::move(params), std::move(j.sources), single};
}

Result select_stmt(Core first, const std::vector<Core>& parts, const std::vector<Expr>& order,
                   std::optional<Limit> limit) {
  if (config::debug > 0) {
    std::fprintf(stderr, "singlerow=%s other=%zu\n", first.single_row ? "true" : "false",
                 parts.size());
    std::fflush(stderr);
  }
  for (const Core& part : parts) ra::schema::compound(first.schema, part.schema);
  bool single = first.single_row && parts.empty();
  sql::Params order_params = syntax::params_of_order(order, first.schema, first.sources);
  if (!limit) limit = Limit{};
  bool one_row = limit->one_row || single;
  sql::Params params = std::move(first.params);
  for (const Core& part : parts) append(params, part.params);
  append(params, order_params);
  append(params, limit->params);
  return Result{std::move(first.schema), std::move(params), stmt::Select{one_row}};
}

Limit limit(const IntOrParam& count, const IntOrParam& offset) {
  Limit out;
  if (count.param && offset.param) {
    const bool offset_first = offset.param->pos.start < count.param->pos.start;
    const IntOrParam& a = offset_first ? offset : count;
    const IntOrParam& b = offset_first ? count : offset;
    out.params.push_back(limit_param(*a.param, offset_first ? "offset" : "limit"));
    out.params.push_back(limit_param(*b.param, offset_first ? "limit" : "offset"));
  } else if (count.param) {
    out.params.push_back(limit_param(*count.param, "limit"));
  } else if (offset.param) {
    out.params.push_back(limit_param(*offset.param, "offset"));
  }
  out.one_row = !count.param && count.value == 1;
  return out;
}

syntax::Source table_source(const std::string& name) { return {tables::get(name), {}}; }

syntax::Source subquery_source(Core core) {
  return {ra::Table{"", std::move(core.schema)}, std::move(core.params)};
}

syntax::Source with_alias(syntax::Source s, std::optional<std::string> alias) {
  if (alias) s.table.name = std::move(*alias);
  return s;
}

// ---- Expressions ------------------------------------------------------------------------

Expr binary(syntax::Descriptor fn, Expr a, Expr b) {
  std::vector<Expr> args;
  args.reserve(2);
  args.push_back(std::move(a));
  args.push_back(std::move(b));
  return syntax::func(fn, std::move(args));
}

Expr between(Expr a, Expr low, Expr high) {
  std::vector<Expr> args;
  args.reserve(3);
  args.push_back(std::move(a));
  args.push_back(std::move(low));
  args.push_back(std::move(high));
  return syntax::func(numeric_op, std::move(args));
}

Expr like(Expr a, Expr pattern, std::optional<Expr> escape) {
  std::vector<Expr> args;
  args.reserve(3);
  args.push_back(std::move(a));
  args.push_back(std::move(pattern));
  if (escape) args.push_back(std::move(*escape));
  return syntax::func({Type::Any, false}, std::move(args));
}

Expr in_list(Expr a, std::vector<Expr> list) {
  list.insert(list.begin(), std::move(a));
  return syntax::func({Type::Any, false}, std::move(list));
}

Expr in_query(Expr a, Result query) { return in_list(std::move(a), select_value(query)); }

Expr in_table(Expr a, const std::string& table) {
  tables::check(table);
  return a;
}

Expr query_value(Result query) {
  std::vector<Expr> args = select_value(query);
  return syntax::func({query.schema.front().domain, false}, std::move(args));
}

Expr exists(Result query) { return syntax::func(bool_op, params_of(query)); }

Expr case_of(std::optional<Expr> operand, std::vector<CaseBranch> branches,
             std::optional<Expr> otherwise) {
  std::vector<Expr> args;
  args.reserve(branches.size() * 2 + 2);
  if (operand) args.push_back(std::move(*operand));
  for (CaseBranch& b : branches) {
    args.push_back(std::move(b.when));
    args.push_back(std::move(b.then));
  }
  if (otherwise) args.push_back(std::move(*otherwise));
  return syntax::func({Type::Any, false}, std::move(args));
}

Expr call(syntax::Descriptor fn, std::vector<Expr> args) { return syntax::func(fn, std::move(args)); }

// ---- Table definitions -----------------------------------------------------------------

ra::Schema finish_column_list(std::vector<std::optional<ra::Attr>> items) {
  parser_state::mode_normal();
  ra::Schema out;
  out.reserve(items.size());
  for (std::optional<ra::Attr>& a : items)
    if (a) out.push_back(std::move(*a));
  return out;
}

ra::Schema table_like(const std::string& name) { return tables::get(name).schema; }

}  // namespace parser_actions
