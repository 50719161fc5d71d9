#include "schema/syntax.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <span>
#include <stdexcept>

#include "driver/config.h"
#include "schema/render.h"

namespace syntax {

namespace {

template <class... F>
struct Overload : F... {
  using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

void check_depth(int depth) {
  if (depth > max_depth)
    throw error::Failure("expression nested more than " + std::to_string(max_depth) +
                         " levels deep");
}

// The columns of the first source named `name`; Failure("no such table NAME")
// when there is none.
const ra::Schema& source_schema(const Sources& sources, std::string_view name) {
  for (const SourceTable& t : sources)
    if (t.name == name) return t.schema();
  throw error::Failure("no such table " + std::string(name));
}

// ---- Column resolution: one function per node kind -------------------------

const ra::Attr& find_column(const Sources& sources, const ra::Schema& joined, const Column& c) {
  const ra::Schema& s = c.qualifier ? source_schema(sources, *c.qualifier) : joined;
  return ra::schema::find(s, c.name);
}

Expr make(Node&& n) { return Expr{std::make_unique<Node>(std::move(n))}; }

// Nodes given back, linked through their first bytes.
struct FreeNode {
  FreeNode* next;
};
struct FreeNodes {
  FreeNode* first = nullptr;
  ~FreeNodes() {
    while (FreeNode* n = first) {
      first = n->next;
      ::operator delete(n);
    }
  }
};
FreeNodes free_nodes;

Expr resolve_func(const Sources& sources, const ra::Schema& joined, const Func& f, int depth) {
  Func out{f.fn, {}};
  out.args.reserve(f.args.size());
  for (const Expr& a : f.args) out.args.push_back(resolve_columns(sources, joined, a));
  return make({std::move(out), depth});
}

// ---- Typing ------------------------------------------------------------------

sql::Type type_of(Expr& e);

// Takes `t` into `common`, the known type so far (Any: none yet); an Any `t`
// takes no part. False when `t` disagrees with it.
bool agrees(sql::Type& common, sql::Type t) {
  if (t == sql::Type::Any) return true;
  if (common == sql::Type::Any) common = t;
  return t == common;
}

// The one type all known (non-Any) types agree on, or Any.
sql::Type common_type(const std::vector<sql::Type>& types) {
  sql::Type common = sql::Type::Any;
  for (sql::Type t : types)
    if (!agrees(common, t)) return sql::Type::Any;
  return common;
}

// A fresh placeholder standing directly among the arguments takes `common`.
void assign(Expr& arg, sql::Type common) {
  if (auto* p = std::get_if<Param>(&arg.node->kind); p && p->param.type == sql::Type::Any)
    p->param.type = common;
}

sql::Type type_func(Func& f) {
  std::vector<sql::Type> types;
  types.reserve(f.args.size());
  for (Expr& a : f.args) types.push_back(type_of(a));
  sql::Type common = common_type(types);
  for (Expr& a : f.args) assign(a, common);
  if (f.fn.result == sql::Type::Any) f.fn.result = common;
  return f.fn.result;
}

sql::Type type_of(Expr& e) {
  return std::visit(Overload{
                        [](Value& v) { return v.type; },
                        [](Param& p) { return p.param.type; },
                        [](Column&) -> sql::Type { throw std::logic_error("unresolved column"); },
                        [](Func& f) { return type_func(f); },
                    },
                    e.node->kind);
}

// ---- Parameters --------------------------------------------------------------

void collect_params(const Expr& e, sql::Params& out) {
  if (const auto* p = std::get_if<Param>(&e.node->kind)) {
    out.push_back(p->param);
  } else if (const auto* f = std::get_if<Func>(&e.node->kind)) {
    for (const Expr& a : f->args) collect_params(a, out);
  }
}

// Resolution, typing and collection in one walk that builds no tree: what
// get_params computes when no tree is to be shown. Returns the type of `e`
// and appends its placeholders, typed, to `out`.
sql::Type walk(const Sources& sources, const ra::Schema& joined, const Expr& e, sql::Params& out);

// The common type of `lead` and the arguments' types (Any when they
// disagree), which the placeholders standing directly among the arguments
// take; an Any `lead` takes no part.
sql::Type walk_args(const Sources& sources, const ra::Schema& joined, sql::Type lead,
                    std::span<const Expr> args, sql::Params& out) {
  // Where the arguments that are placeholders themselves land in `out`.
  constexpr std::size_t few = 4;
  std::size_t direct[few];
  std::vector<std::size_t> more;
  std::size_t n_direct = 0;
  sql::Type common = lead;
  bool agree = true;
  for (const Expr& a : args) {
    if (std::holds_alternative<Param>(a.node->kind)) {
      if (n_direct < few) direct[n_direct] = out.size();
      else more.push_back(out.size());
      ++n_direct;
    }
    agree = agrees(common, walk(sources, joined, a, out)) && agree;
  }
  if (!agree) common = sql::Type::Any;
  for (std::size_t i = 0; i < n_direct; ++i) {
    sql::Param& p = out[i < few ? direct[i] : more[i - few]];
    if (p.type == sql::Type::Any) p.type = common;
  }
  return common;
}

sql::Type walk_func(const Sources& sources, const ra::Schema& joined, const Func& f,
                    sql::Params& out) {
  sql::Type common = walk_args(sources, joined, sql::Type::Any, f.args, out);
  return f.fn.result == sql::Type::Any ? common : f.fn.result;
}

sql::Type walk(const Sources& sources, const ra::Schema& joined, const Expr& e, sql::Params& out) {
  return std::visit(Overload{
                        [](const Value& v) { return v.type; },
                        [&](const Param& p) {
                          out.push_back(p.param);
                          return p.param.type;
                        },
                        [&](const Column& c) { return find_column(sources, joined, c).domain; },
                        [&](const Func& f) { return walk_func(sources, joined, f, out); },
                    },
                    e.node->kind);
}

// The type resolve_types gives `e`.
sql::Type type_of_expr(const Sources& sources, const ra::Schema& joined, const Expr& e) {
  if (config::debug >= 1) return resolve_types(sources, joined, e).second;
  sql::Params ignored;
  return walk(sources, joined, e, ignored);
}

const Expr* bare_column(const ResultColumn& c) {
  const auto* ec = std::get_if<ExprColumn>(&c);
  return ec && std::holds_alternative<Column>(ec->expr.node->kind) ? &ec->expr : nullptr;
}

// ---- Rendering ---------------------------------------------------------------

std::string render_func(const Func& f) {
  std::vector<std::string> args;
  args.reserve(f.args.size());
  for (const Expr& a : f.args) args.push_back(to_string(a));
  std::string head = "`Func ((" + std::string(sql::to_string(f.fn.result)) + ", " +
                     (f.fn.aggregate ? "true" : "false") + "), ";
  return head + render::list(args, "[", ";", "])", head.size() + 1);
}

}  // namespace

void* Node::operator new(std::size_t size) {
  if (!free_nodes.first) return ::operator new(size);
  FreeNode* n = free_nodes.first;
  free_nodes.first = n->next;
  return n;
}

void Node::operator delete(void* p, std::size_t) {
  free_nodes.first = new (p) FreeNode{free_nodes.first};
}

Expr value(sql::Type t) { return make({Value{t}, 0}); }

Expr param(sql::ParamId id) { return param(sql::Param{std::move(id), sql::Type::Any}); }

Expr param(sql::Param p) { return make({Param{std::move(p)}, 0}); }

Expr column(std::string_view name, std::optional<std::string_view> qualifier) {
  return make({Column{name, qualifier}, 0});
}

Expr func(Descriptor fn, std::vector<Expr> args) {
  int depth = 0;
  for (const Expr& a : args) depth = std::max(depth, a.node->depth);
  check_depth(depth + 1);
  return make({Func{fn, std::move(args)}, depth + 1});
}

Expr nested(Expr e) {
  check_depth(e.node->depth + 1);
  ++e.node->depth;
  return e;
}

Expr resolve_columns(const Sources& sources, const ra::Schema& joined, const Expr& e) {
  return std::visit(
      Overload{
          [&](const Value& v) { return make({v, e.node->depth}); },
          [&](const Param& p) { return make({p, e.node->depth}); },
          [&](const Column& c) { return value(find_column(sources, joined, c).domain); },
          [&](const Func& f) { return resolve_func(sources, joined, f, e.node->depth); },
      },
      e.node->kind);
}

std::pair<Expr, sql::Type> assign_types(Expr e) {
  sql::Type t = type_of(e);
  return {std::move(e), t};
}

std::pair<Expr, sql::Type> resolve_types(const Sources& sources, const ra::Schema& joined,
                                         const Expr& e) {
  Expr resolved = resolve_columns(sources, joined, e);
  if (config::debug >= 1) show_e(resolved);
  auto typed = assign_types(std::move(resolved));
  if (config::debug >= 1) {
    show_e(typed.first);
    std::fputc('\n', stdout);
  }
  return typed;
}

void get_params(const Sources& sources, const ra::Schema& joined, const Expr& e, sql::Params& out) {
  if (config::debug >= 1) {
    collect_params(resolve_types(sources, joined, e).first, out);
  } else {
    walk(sources, joined, e, out);
  }
}

void get_params_opt(const Sources& sources, const ra::Schema& joined, const std::optional<Expr>& e,
                    sql::Params& out) {
  if (e) get_params(sources, joined, *e, out);
}

void get_params_l(const Sources& sources, const ra::Schema& joined, const std::vector<Expr>& es,
                  sql::Params& out) {
  for (const Expr& e : es) get_params(sources, joined, e, out);
}

void params_of_columns(const Sources& sources, const ra::Schema& joined,
                       const std::vector<ResultColumn>& columns, sql::Params& out) {
  for (const ResultColumn& c : columns)
    if (const auto* ec = std::get_if<ExprColumn>(&c)) get_params(sources, joined, ec->expr, out);
}

ra::Schema infer_schema(const std::vector<ResultColumn>& columns, const Sources& sources,
                        const ra::Schema& joined) {
  ra::Schema out;
  out.reserve(columns.size());
  for (const ResultColumn& c : columns) {
    if (std::holds_alternative<All>(c)) {
      out.insert(out.end(), joined.begin(), joined.end());
    } else if (const auto* all_of = std::get_if<AllOf>(&c)) {
      const ra::Schema& s = source_schema(sources, all_of->source);
      out.insert(out.end(), s.begin(), s.end());
    } else {
      const auto& ec = std::get<ExprColumn>(c);
      ra::Attr a = bare_column(c)
                       ? find_column(sources, joined, std::get<Column>(ec.expr.node->kind))
                       : ra::attr("", type_of_expr(sources, joined, ec.expr));
      if (ec.alias) a.name = *ec.alias;
      out.push_back(std::move(a));
    }
  }
  return out;
}

bool test_singlerow(const std::vector<ResultColumn>& columns) {
  return std::all_of(columns.begin(), columns.end(), [](const ResultColumn& c) {
    const auto* ec = std::get_if<ExprColumn>(&c);
    const Func* f = ec ? std::get_if<Func>(&ec->expr.node->kind) : nullptr;
    return f && f->fn.aggregate && f->args.size() <= 1;
  });
}

Joined join(Source first, std::vector<Join> joins) {
  Joined j{{}, std::move(first.params), {}};
  j.sources.reserve(joins.size() + 1);
  j.sources.push_back(std::move(first.table));
  for (Join& next : joins) {
    const ra::Schema& left = j.schema();
    const ra::Schema& right = next.source.table.schema();
    ra::Schema schema = std::visit(
        Overload{
            [&](const Natural&) { return ra::schema::natural(left, right); },
            [&](const Using& u) { return ra::schema::join_using(u.names, left, right); },
            [&](const auto&) { return ra::schema::cross(left, right); },
        },
        next.cond);
    j.sources.push_back(std::move(next.source.table));
    j.combined = std::move(schema);
    sql::append(j.params, std::move(next.source.params));
    if (const auto* s = std::get_if<Search>(&next.cond)) get_params(j.sources, j.schema(), s->on, j.params);
  }
  return j;
}

namespace {

// The type of the assignment's target column, looked up in the named
// source or in `unique`. Also checks, as building the check expression
// (target, value) would, that the value leaves room for one more level.
sql::Type target_type(const Sources& sources, const ra::Schema& unique, const Assign& a) {
  sql::Type t = find_column(sources, unique, a.target).domain;
  check_depth(a.value.node->depth + 1);
  return t;
}

// Whether `e` names a column without a qualifier anywhere.
bool has_unqualified_column(const Expr& e) {
  if (const auto* c = std::get_if<Column>(&e.node->kind)) return !c->qualifier;
  if (const auto* f = std::get_if<Func>(&e.node->kind))
    return std::any_of(f->args.begin(), f->args.end(), has_unqualified_column);
  return false;
}

// With -debug, the check expression of each assignment, which types its
// value next to the target's type, is built so that it can be shown.
void params_of_checks(const Sources& sources, const ra::Schema& unique,
                      std::vector<Assign> assigns, sql::Params& out) {
  std::vector<Expr> checks;
  checks.reserve(assigns.size());
  for (Assign& a : assigns) {
    std::vector<Expr> args;
    args.reserve(2);
    args.push_back(value(target_type(sources, unique, a)));
    args.push_back(std::move(a.value));
    checks.push_back(func({sql::Type::Any, false}, std::move(args)));
  }
  ra::Schema storage;
  get_params_l(sources, cross_all(sources, storage), checks, out);
}

}  // namespace

void params_of_assigns(const Sources& sources, std::vector<Assign> assigns, sql::Params& out) {
  ra::Schema storage;
  const ra::Schema& unique = sources_schema(sources, storage);
  if (config::debug >= 1) return params_of_checks(sources, unique, std::move(assigns), out);
  // Without a tree to show, each value is walked as the check's second
  // argument, after every target is known, as when the checks are built.
  std::vector<sql::Type> targets;
  targets.reserve(assigns.size());
  for (const Assign& a : assigns) targets.push_back(target_type(sources, unique, a));
  ra::Schema all_storage;
  const ra::Schema& all = cross_all(sources, all_storage);
  for (std::size_t i = 0; i < assigns.size(); ++i)
    walk_args(sources, all, targets[i], std::span(&assigns[i].value, 1), out);
}

void params_of_order(const std::vector<Expr>& orders, const ra::Schema& final_schema,
                     const Sources& sources, sql::Params& out) {
  if (orders.empty()) return;
  // Only names without a qualifier are looked up among the visible columns,
  // so those are gathered only when such a name occurs.
  if (std::none_of(orders.begin(), orders.end(), has_unqualified_column))
    return get_params_l(sources, {}, orders, out);
  ra::Schema visible = final_schema;
  for (const SourceTable& t : sources)
    visible.insert(visible.end(), t.schema().begin(), t.schema().end());
  get_params_l(sources, ra::schema::uniq(visible), orders, out);
}

const ra::Schema& sources_schema(const Sources& sources, ra::Schema& storage) {
  const ra::Schema& all = cross_all(sources, storage);
  if (ra::schema::is_unique(all)) return all;
  storage = ra::schema::uniq(all);
  return storage;
}

const ra::Schema& cross_all(const Sources& sources, ra::Schema& storage) {
  if (sources.size() == 1) return sources.front().schema();
  storage.clear();
  for (const SourceTable& t : sources)
    storage.insert(storage.end(), t.schema().begin(), t.schema().end());
  return storage;
}

std::string to_string(const Expr& e) {
  return std::visit(Overload{
                        [](const Value& v) { return "`Value " + std::string(sql::to_string(v.type)); },
                        [](const Param& p) { return "`Param " + sql::render(p.param); },
                        [](const Column& c) {
                          return "`Column (" + render::text(c.name) + ", " +
                                 render::option_text(c.qualifier) + ")";
                        },
                        [](const Func& f) { return render_func(f); },
                    },
                    e.node->kind);
}

void show_e(const Expr& e) {
  std::string line = to_string(e) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
}

}  // namespace syntax
