#include "schema/syntax.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <span>
#include <unordered_map>

#include "base/names.h"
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

// The first source named `name`; Failure("no such table NAME") when there
// is none.
const SourceTable& source_named(const Sources& sources, std::string_view name) {
  if (const SourceTable* t = sources.named(name)) return *t;
  throw error::Failure("no such table " + std::string(name));
}

// How many columns of `t` are named `name`, the last of them put in
// `found`: at most one where the names are distinct, found by the first.
int count_named(const SourceTable& t, std::string_view name, const ra::Attr*& found) {
  int n = 0;
  for (const ra::Attr& a : t.schema())
    if (names::equal(a.name, name)) {
      found = &a, ++n;
      if (t.distinct()) break;
    }
  return n;
}

}  // namespace

const SourceTable* Sources::indexed(std::string_view name) const {
  if (!index_ || index_->at != data()) {
    index_ = std::make_unique<Index>();
    index_->at = data();
  }
  Index& x = *index_;
  for (; x.indexed < size(); ++x.indexed) x.first.try_emplace((*this)[x.indexed].name, x.indexed);
  auto found = x.first.find(name);
  return found == x.first.end() ? nullptr : &(*this)[found->second];
}

namespace {

// ---- Column resolution: one function per node kind -------------------------

bool has_source(const Sources& sources, std::string_view name) { return sources.named(name); }

bool has_column(const ra::Schema& s, std::string_view name) {
  return std::any_of(s.begin(), s.end(), [&](const ra::Attr& a) { return names::equal(a.name, name); });
}

}  // namespace

const ra::Attr& Columns::find_in_sources(std::string_view name) const {
  const ra::Attr* found = nullptr;
  int n = 0;
  for (const SourceTable& t : sources_) n += count_named(t, name, found);
  if (n != 1) {
    ra::Schema all;
    append_to(all);
    ra::schema::not_found(all, name);
  }
  return *found;
}

bool Columns::has(std::string_view name) const {
  if (one_) return has_column(*one_, name);
  return std::any_of(sources_.begin(), sources_.end(),
                     [&](const SourceTable& t) { return has_column(t.schema(), name); });
}

void Columns::append_to(ra::Schema& out) const {
  if (one_) out.insert(out.end(), one_->begin(), one_->end());
  for (const SourceTable& t : sources_) out.insert(out.end(), t.schema().begin(), t.schema().end());
}

namespace {

// Every table of one scope around a statement.
template <class F>
void each_table(const Outer& o, F f) {
  if (o.first) f(o.first->table);
  if (o.joins)
    for (const Join& j : *o.joins) f(j.source.table);
  if (o.fixed)
    for (const SourceTable& t : *o.fixed) f(t);
}

// `c` in the scopes around a statement, innermost first; null when none has
// it. A name that several tables of one scope have is ambiguous.
const ra::Attr* find_outer(const Outer* o, const Column& c) {
  for (; o; o = o->next) {
    if (c.qualifier) {
      const SourceTable* named = nullptr;
      each_table(*o, [&](const SourceTable& t) {
        if (!named && names::equal(t.name, *c.qualifier)) named = &t;
      });
      if (named) return &Columns(*named).find(c.name);
      continue;
    }
    const ra::Attr* found = nullptr;
    int n = 0;
    each_table(*o, [&](const SourceTable& t) { n += count_named(t, c.name, found); });
    if (n > 1) throw ra::schema::Error({}, "duplicate attribute : " + std::string(c.name));
    if (found) return found;
  }
  return nullptr;
}

// Whether `c` may be the literal TRUE or FALSE.
bool may_be_bool(const Column& c) { return !c.qualifier && (c.name == "true" || c.name == "false"); }

// TRUE and FALSE, where no column of that name is in scope.
const ra::Attr* bool_literal(const Column& c) {
  // The name first: the constants' guards are read only for TRUE and FALSE.
  if (!may_be_bool(c)) return nullptr;
  static const ra::Attr true_value{"true", sql::Type::Bool}, false_value{"false", sql::Type::Bool};
  return c.name == "true" ? &true_value : &false_value;
}

// A name left to a scope whose sources are not read yet, if one is around.
const ra::Attr* postponed(const Outer* o) {
  static const ra::Attr unknown{"", sql::Type::Any};
  for (; o; o = o->next)
    if (o->postponed) {
      *o->postponed = true;
      return &unknown;
    }
  return nullptr;
}

// `c` in the statement's own sources.
const ra::Attr& find_own(const Sources& sources, const Columns& joined, const Column& c) {
  if (c.qualifier) return Columns(source_named(sources, *c.qualifier)).find(c.name);
  return joined.find(c.name);
}

// A name the statement's own sources lack may be one of the scope around,
// or the literal TRUE or FALSE. Out of line: find_column, which the walk
// inlines, stays small.
[[gnu::noinline]] const ra::Attr& find_around(const Sources& sources, const Columns& joined, const Column& c) {
  if (!(c.qualifier ? has_source(sources, *c.qualifier) : joined.has(c.name))) {
    if (sources.outer)
      if (const ra::Attr* a = find_outer(sources.outer, c)) return *a;
    if (const ra::Attr* b = bool_literal(c)) return *b;
    if (const ra::Attr* p = postponed(sources.outer)) return *p;
  }
  return find_own(sources, joined, c);
}

// `c` where the statement sees it. Inline: a column the walk meets costs no
// call of its own but the lookup's.
inline const ra::Attr& find_column(const Sources& sources, const Columns& joined, const Column& c) {
  if (sources.outer || may_be_bool(c)) return find_around(sources, joined, c);
  return find_own(sources, joined, c);
}

// A node of that depth whose kind is made from `args` where it is kept:
// neither the kind nor its parts move through temporaries.
template <class Kind, class... Args>
Expr make(int depth, Args&&... args) {
  return Expr{std::unique_ptr<Node, DropNode>(
      new Node{decltype(Node::kind)(std::in_place_type<Kind>, std::forward<Args>(args)...), depth})};
}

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

// Takes `t` into `common`, the known type so far (Any: none yet); an Any `t`
// takes no part. False when `t` disagrees with it.
bool agrees(sql::Type& common, sql::Type t) {
  if (t == sql::Type::Any) return true;
  if (common == sql::Type::Any) common = t;
  return t == common;
}

// What a trace needs to show an expression once it has been walked: the type
// of every column and call, in the order the walk met them. A call's type is
// its result, or the common type of its arguments for a descriptor of Any.
using Met = std::vector<sql::Type>;

// Resolution, typing and parameter collection in one walk that builds no
// tree. Returns the type of `e` and appends its placeholders, typed, to
// `out`; records the types it meets in `met` when there is one.
sql::Type walk(const Sources& sources, const Columns& joined, const Expr& e, sql::Params& out,
               Met* met);

// walk of a column, placeholder or value.
inline sql::Type walk_leaf(const Sources& sources, const Columns& joined, const decltype(Node::kind)& kind,
                           sql::Params& out, Met* met) {
  if (const auto* c = std::get_if<Column>(&kind)) {
    sql::Type t = find_column(sources, joined, *c).domain;
    if (met) met->push_back(t);
    return t;
  }
  if (const auto* p = std::get_if<Param>(&kind)) {
    out.push_back(p->param);
    return p->param.type;
  }
  return std::get<Value>(kind).type;
}

// walk of a call's argument. Most arguments are leaves: walked in place,
// they cost no call of walk and none of the registers its calls save.
inline sql::Type walk_arg(const Sources& sources, const Columns& joined, const Expr& a, sql::Params& out,
                          Met* met) {
  const auto& kind = a.node->kind;
  if (std::holds_alternative<Func>(kind)) return walk(sources, joined, a, out, met);
  return walk_leaf(sources, joined, kind, out, met);
}

// What walk_args learns of the arguments' types.
struct ArgTypes {
  sql::Type common = sql::Type::Any;  // Any when they disagree or none is known
  bool has_float = false;
};

// The common type of `lead` and the arguments' types (Any when they
// disagree), which the placeholders standing directly among the arguments
// take; an Any `lead` takes no part.
ArgTypes walk_args(const Sources& sources, const Columns& joined, sql::Type lead,
                   std::span<const Expr> args, sql::Params& out, Met* met) {
  // Where the arguments that are placeholders themselves land in `out`.
  constexpr std::size_t few = 4;
  std::size_t direct[few];
  std::vector<std::size_t> more;
  std::size_t n_direct = 0;
  ArgTypes types{lead};
  bool agree = true;
  for (const Expr& a : args) {
    if (std::holds_alternative<Param>(a.node->kind)) {
      if (n_direct < few) direct[n_direct] = out.size();
      else more.push_back(out.size());
      ++n_direct;
    }
    sql::Type t = walk_arg(sources, joined, a, out, met);
    types.has_float = types.has_float || t == sql::Type::Float;
    agree = agrees(types.common, t) && agree;
  }
  if (!agree) types.common = sql::Type::Any;
  for (std::size_t i = 0; i < n_direct; ++i) {
    sql::Param& p = out[i < few ? direct[i] : more[i - few]];
    if (p.type == sql::Type::Any) p.type = types.common;
  }
  return types;
}

// The type of a call of `fn` whose shared arguments are of `args`.
sql::Type call_type(const Descriptor& fn, ArgTypes args) {
  switch (fn.typing) {
    case Typing::Declared: return fn.result == sql::Type::Any ? args.common : fn.result;
    case Typing::Common: return args.common == sql::Type::Any ? fn.result : args.common;
    case Typing::Promoted: return args.has_float ? sql::Type::Float : fn.result;
  }
  return fn.result;
}

sql::Type param_type(char letter) {
  switch (letter) {
    case 'i': return sql::Type::Int;
    case 't': return sql::Type::Text;
    case 'f': return sql::Type::Float;
    case 'b': return sql::Type::Blob;
    default: return sql::Type::Any;
  }
}

sql::Type walk_func(const Sources& sources, const Columns& joined, const Func& f,
                    sql::Params& out, Met* met) {
  std::size_t slot = met ? met->size() : 0;
  if (met) met->push_back(sql::Type::Any);
  ArgTypes shared_types;
  if (f.fn.annotated) {
    shared_types.common = walk(sources, joined, f.args.front(), out, met);
    for (std::size_t i = 1; i < f.args.size(); ++i) walk(sources, joined, f.args[i], out, met);
  } else if (f.fn.common_from == 0) {
    shared_types = walk_args(sources, joined, sql::Type::Any, f.args.view(), out, met);
  } else {
    // The leading arguments, typed by the table, then those sharing one type.
    std::size_t shared = f.fn.common_from < 0 ? f.args.size() : static_cast<std::size_t>(f.fn.common_from);
    for (std::size_t i = 0; i < f.args.size() && i < shared; ++i) {
      bool direct = std::holds_alternative<Param>(f.args[i].node->kind);
      std::size_t at = out.size();
      walk(sources, joined, f.args[i], out, met);
      if (direct && !f.fn.params.empty() && out[at].type == sql::Type::Any)
        out[at].type = param_type(f.fn.params[std::min(i, f.fn.params.size() - 1)]);
    }
    if (shared < f.args.size())
      shared_types = walk_args(sources, joined, sql::Type::Any, f.args.view().subspan(shared), out, met);
  }
  sql::Type t = call_type(f.fn, shared_types);
  if (met) (*met)[slot] = t;
  return t;
}

sql::Type walk(const Sources& sources, const Columns& joined, const Expr& e, sql::Params& out,
               Met* met) {
  // The kinds tested in turn, calls first: the walk's hottest branch, where
  // std::visit's dispatch costs more.
  const auto& kind = e.node->kind;
  if (const auto* f = std::get_if<Func>(&kind)) return walk_func(sources, joined, *f, out, met);
  return walk_leaf(sources, joined, kind, out, met);
}

// ---- Rendering -------------------------------------------------------------

std::string render_func_with(sql::Type result, bool aggregate, const std::vector<std::string>& args) {
  std::string head = "`Func ((" + std::string(sql::to_string(result)) + ", " +
                     (aggregate ? "true" : "false") + "), ";
  return head + render::list(args, "[", ";", "])", head.size() + 1);
}

// An expression the walk went through, from the types it met: as resolved
// (placeholders and calls as written; `typed` null) or as typed
// (placeholders as `typed` holds them, from its front, and calls with the
// types met).
class Shown {
 public:
  Shown(const Met& met, std::optional<const sql::Param*> typed) : met_(met), typed_(typed) {}

  std::string render(const Expr& e) {
    return std::visit(Overload{
                          [](const Value& v) { return value_text(v.type); },
                          [&](const Param& p) {
                            return "`Param " + sql::render(typed_ ? *(*typed_)++ : p.param);
                          },
                          [&](const Column&) { return value_text(met_[next_++]); },
                          [&](const Func& f) { return render_func(f); },
                      },
                      e.node->kind);
  }

 private:
  static std::string value_text(sql::Type t) { return "`Value " + std::string(sql::to_string(t)); }

  std::string render_func(const Func& f) {
    sql::Type met = met_[next_++];
    std::vector<std::string> args;
    args.reserve(f.args.size());
    for (const Expr& a : f.args) args.push_back(render(a));
    return render_func_with(typed_ ? met : f.fn.result, f.fn.aggregate, args);
  }

  const Met& met_;
  std::optional<const sql::Param*> typed_;
  std::size_t next_ = 0;
};

// Shows one walked expression on the trace: as resolved, as typed, and an
// empty line. `params` are its placeholders as the walk typed them.
void show(const Trace& trace, const Expr& e, const Met& met, const sql::Param* params) {
  trace(Shown(met, std::nullopt).render(e));
  trace(Shown(met, params).render(e));
  trace("");
}

// walk, shown on `trace`. Out of line, so that a walk without a trace
// makes no room for what the trace needs.
[[gnu::noinline]] sql::Type walk_traced(const Sources& sources, const Columns& joined, const Expr& e,
                                        sql::Params& out, const Trace& trace) {
  Met met;
  std::size_t first = out.size();
  sql::Type t = walk(sources, joined, e, out, &met);
  show(trace, e, met, out.data() + first);
  return t;
}

// walk, shown on the trace when there is one.
sql::Type walk_shown(const Sources& sources, const Columns& joined, const Expr& e,
                     sql::Params& out, const Trace* trace) {
  if (!trace) return walk(sources, joined, e, out, nullptr);
  return walk_traced(sources, joined, e, out, *trace);
}

// The type of `e`.
sql::Type type_of_expr(const Sources& sources, const Columns& joined, const Expr& e,
                       const Trace* trace) {
  sql::Params ignored;
  return walk_shown(sources, joined, e, ignored, trace);
}

const Expr* bare_column(const ResultColumn& c) {
  const auto* ec = std::get_if<ExprColumn>(&c);
  return ec && std::holds_alternative<Column>(ec->expr.node->kind) ? &ec->expr : nullptr;
}

}  // namespace

Descriptor function_type(std::string_view name) {
  using sql::Type;
  constexpr int none = -1;
  struct Entry {
    std::string_view name;
    Descriptor fn;
  };
  // In the first eleven, the common type of the arguments goes to the
  // placeholders among them. Of the aggregates, min and max take the type
  // of their arguments and sum a Float from a Float; each is Int where its
  // arguments give no type (max(*), max(?)).
  static constexpr Entry table[] = {
      {"max", {.result = Type::Int, .aggregate = true, .typing = Typing::Common}},
      {"min", {.result = Type::Int, .aggregate = true, .typing = Typing::Common}},
      {"count", {Type::Int, true}},
      {"sum", {.result = Type::Int, .aggregate = true, .typing = Typing::Promoted}},
      {"avg", {Type::Float, true}},
      {"length", {Type::Int, false}},
      {"random", {Type::Int, false}},
      {"concat", {Type::Text, false}},
      {"lower", {Type::Text, false}},
      {"upper", {Type::Text, false}},
      {"coalesce", {Type::Any, false}},
      // Scalar functions.
      {"abs", {Type::Any, false}},
      {"changes", {Type::Int, false, none}},
      {"char", {Type::Text, false, none, "i"}},
      {"concat_ws", {Type::Text, false, none, "t"}},
      {"format", {Type::Text, false, none, "ta"}},
      {"printf", {Type::Text, false, none, "ta"}},
      {"glob", {Type::Int, false, none, "t"}},
      {"hex", {Type::Text, false, none}},
      {"ifnull", {Type::Any, false}},
      {"iif", {Type::Any, false, 1}},
      {"instr", {Type::Int, false, none, "t"}},
      {"last_insert_rowid", {Type::Int, false, none}},
      {"like", {Type::Int, false, none, "t"}},
      {"ltrim", {Type::Text, false, none, "t"}},
      {"rtrim", {Type::Text, false, none, "t"}},
      {"trim", {Type::Text, false, none, "t"}},
      {"nullif", {Type::Any, false}},
      {"octet_length", {Type::Int, false, none}},
      {"quote", {Type::Text, false, none}},
      {"randomblob", {Type::Blob, false, none, "i"}},
      {"replace", {Type::Text, false, none, "t"}},
      {"round", {Type::Float, false, none, "fi"}},
      {"sign", {Type::Int, false, none}},
      {"soundex", {Type::Text, false, none, "t"}},
      {"substr", {Type::Text, false, none, "tii"}},
      {"substring", {Type::Text, false, none, "tii"}},
      {"total_changes", {Type::Int, false, none}},
      {"typeof", {Type::Text, false, none}},
      {"unhex", {Type::Blob, false, none, "t"}},
      {"unicode", {Type::Int, false, none, "t"}},
      {"zeroblob", {Type::Blob, false, none, "i"}},
      // Date and time: a time value, then modifiers.
      {"date", {Type::Text, false, none, "at"}},
      {"time", {Type::Text, false, none, "at"}},
      {"datetime", {Type::Text, false, none, "at"}},
      {"julianday", {Type::Float, false, none, "at"}},
      {"unixepoch", {Type::Int, false, none, "at"}},
      {"strftime", {Type::Text, false, none, "tat"}},
      {"timediff", {Type::Text, false, none}},
      // Math.
      {"acos", {Type::Float, false, none, "f"}},   {"asin", {Type::Float, false, none, "f"}},
      {"atan", {Type::Float, false, none, "f"}},   {"atan2", {Type::Float, false, none, "f"}},
      {"ceil", {Type::Float, false, none, "f"}},   {"ceiling", {Type::Float, false, none, "f"}},
      {"cos", {Type::Float, false, none, "f"}},    {"degrees", {Type::Float, false, none, "f"}},
      {"exp", {Type::Float, false, none, "f"}},    {"floor", {Type::Float, false, none, "f"}},
      {"ln", {Type::Float, false, none, "f"}},     {"log", {Type::Float, false, none, "f"}},
      {"log10", {Type::Float, false, none, "f"}},  {"log2", {Type::Float, false, none, "f"}},
      {"mod", {Type::Float, false, none, "f"}},    {"pi", {Type::Float, false, none}},
      {"pow", {Type::Float, false, none, "f"}},    {"power", {Type::Float, false, none, "f"}},
      {"radians", {Type::Float, false, none, "f"}}, {"sin", {Type::Float, false, none, "f"}},
      {"sqrt", {Type::Float, false, none, "f"}},   {"tan", {Type::Float, false, none, "f"}},
      {"trunc", {Type::Float, false, none, "f"}},
      // JSON.
      {"json", {Type::Text, false, none, "t"}},
      {"json_array", {Type::Text, false, none}},
      {"json_array_length", {Type::Int, false, none, "tt"}},
      {"json_extract", {Type::Any, false, none, "tt"}},
      {"json_insert", {Type::Text, false, none, "tta"}},
      {"json_object", {Type::Text, false, none, "ta"}},
      {"json_patch", {Type::Text, false, none, "t"}},
      {"json_quote", {Type::Text, false, none}},
      {"json_remove", {Type::Text, false, none, "t"}},
      {"json_replace", {Type::Text, false, none, "tta"}},
      {"json_set", {Type::Text, false, none, "tta"}},
      {"json_type", {Type::Text, false, none, "t"}},
      {"json_valid", {Type::Int, false, none, "t"}},
      // Aggregates.
      {"group_concat", {Type::Text, true, none, "at"}},
      {"string_agg", {Type::Text, true, none, "at"}},
      {"total", {Type::Float, true, none}},
      {"json_group_array", {Type::Text, true, none}},
      {"json_group_object", {Type::Text, true, none, "ta"}},
      // Window functions: never aggregates for the single-row rule.
      {"row_number", {Type::Int, false, none}},    {"rank", {Type::Int, false, none}},
      {"dense_rank", {Type::Int, false, none}},    {"ntile", {Type::Int, false, none, "i"}},
      {"percent_rank", {Type::Float, false, none}}, {"cume_dist", {Type::Float, false, none}},
      {"lag", {Type::Any, false, none, "ai"}},     {"lead", {Type::Any, false, none, "ai"}},
      {"first_value", {Type::Any, false, none}},   {"last_value", {Type::Any, false, none}},
      {"nth_value", {Type::Any, false, none, "ai"}},
  };
  for (const Entry& e : table)
    if (e.name == name) return e.fn;
  // A function the database registers: untyped, its placeholders too.
  return {Type::Any, false, none};
}

void* Node::operator new(std::size_t size) {
  if (!free_nodes.first) return ::operator new(size);
  FreeNode* n = free_nodes.first;
  free_nodes.first = n->next;
  return n;
}

void Node::operator delete(void* p, std::size_t) {
  free_nodes.first = new (p) FreeNode{free_nodes.first};
}

namespace {

// Drops a call and its operands. Out of line, so that dropping a leaf, the
// most frequent node, saves no registers for the walk down a call's operands.
[[gnu::noinline]] void drop_call(Node* n) { delete n; }

}  // namespace

void DropNode::operator()(Node* n) const {
  if (std::holds_alternative<Func>(n->kind)) drop_call(n);
  else delete n;
}

Expr value(sql::Type t) { return make<Value>(0, Value{t}); }

Expr param(sql::ParamId id) { return param(sql::Param{std::move(id), sql::Type::Any}); }

Expr param(const sql::Param& p) { return make<Param>(0, p); }

Expr param(std::optional<std::string_view> name, sql::Pos pos, sql::Type type) {
  return make<Param>(0, name, pos, type);
}

Expr column(std::string_view name, std::optional<std::string_view> qualifier) {
  return make<Column>(0, Column{name, qualifier});
}

Expr func(const Descriptor& fn, Args args) {
  int depth = 0;
  for (const Expr& a : args) depth = std::max(depth, a.node->depth);
  check_depth(depth + 1);
  return make<Func>(depth + 1, fn, std::move(args));
}

Expr func(const Descriptor& fn, Expr a, Expr b) {
  int depth = std::max(a.node->depth, b.node->depth) + 1;
  check_depth(depth);
  return make<Func>(depth, fn, std::move(a), std::move(b));
}

Expr nested(Expr e) {
  check_depth(e.node->depth + 1);
  ++e.node->depth;
  return e;
}

void get_params(const Sources& sources, const Columns& joined, const Expr& e, sql::Params& out,
                const Trace* trace) {
  walk_shown(sources, joined, e, out, trace);
}

ra::Schema params_of_columns(const Sources& sources, const Columns& joined,
                             std::span<const ResultColumn> columns, sql::Params& out,
                             const Trace* trace, ra::Schema walked) {
  walked.clear();
  walked.reserve(columns.size());
  for (const ResultColumn& c : columns) {
    const auto* ec = std::get_if<ExprColumn>(&c);
    if (!ec) continue;
    const auto* bare = std::get_if<Column>(&ec->expr.node->kind);
    // Made where it stays, its name copied once.
    ra::Attr& column = walked.emplace_back();
    // A bare column is looked up for its name as well, shown as walked.
    if (!bare || trace) {
      column.domain = walk_shown(sources, joined, ec->expr, out, trace);
      if (!bare) {
        if (ec->alias) column.name = *ec->alias;
        continue;
      }
    }
    const ra::Attr& a = find_column(sources, joined, *bare);
    column.name = ec->alias ? *ec->alias : std::string_view(a.name);
    column.domain = a.domain;
  }
  return walked;
}

void infer_schema(std::span<const ResultColumn> columns, const Sources& sources, const Columns& joined,
                  ra::Schema& walked, const Trace* trace) {
  if (!trace && walked.size() == columns.size()) return;
  ra::Schema out;
  out.reserve(columns.size());
  std::size_t next = 0;
  for (const ResultColumn& c : columns) {
    if (std::holds_alternative<All>(c)) {
      joined.append_to(out);
    } else if (const auto* all_of = std::get_if<AllOf>(&c)) {
      const ra::Schema& s = source_named(sources, all_of->source).schema();
      out.insert(out.end(), s.begin(), s.end());
    } else {
      if (!bare_column(c)) type_of_expr(sources, joined, std::get<ExprColumn>(c).expr, trace);
      out.push_back(std::move(walked[next++]));
    }
  }
  walked = std::move(out);
}

bool test_singlerow(std::span<const ResultColumn> columns) {
  // A plain loop: most lists stop at their first column, which std::all_of's
  // unrolled search costs more for.
  for (const ResultColumn& c : columns) {
    const auto* ec = std::get_if<ExprColumn>(&c);
    const Func* f = ec ? std::get_if<Func>(&ec->expr.node->kind) : nullptr;
    if (f && f->fn.annotated) f = std::get_if<Func>(&f->args.front().node->kind);
    if (!f || !f->fn.aggregate || f->args.size() > 1) return false;
  }
  return true;
}

namespace {

// The names `e` gives columns without a qualifier, appended to `out`.
using Names = few::Few<std::string_view, 8>;
void unqualified_names(const Expr& e, Names& out) {
  if (const auto* c = std::get_if<Column>(&e.node->kind)) {
    if (!c->qualifier) out.push_back(c->name);
  } else if (const auto* f = std::get_if<Func>(&e.node->kind)) {
    for (const Expr& a : f->args) unqualified_names(a, out);
  }
}

// The joined schema of a FROM clause as its joins fold into it. Joins that
// only add columns add them in place, and natural and USING joins find the
// columns in common through an index of names once there are many: a new
// schema per join, or a scan of all columns, would make a long chain
// quadratic.
class Folded {
 public:
  // Up to this many columns, a natural join scans them all.
  static constexpr std::size_t few_columns = 32;

  explicit Folded(ra::Schema& columns) : columns_(columns) {}

  void set(ra::Schema columns) {
    columns_ = std::move(columns);
    at_.clear();
    indexed_ = 0;
  }
  void cross(const ra::Schema& right) { columns_.insert(columns_.end(), right.begin(), right.end()); }
  // As ra::schema::natural makes it: in place where the columns in common are
  // the first ones, as in a chain of tables that share a key.
  void natural(const ra::Schema& right) {
    std::vector<std::size_t> common;  // where the columns that `right` has stand
    std::vector<bool> shared(right.size());
    if (columns_.size() > few_columns) {
      catch_up();
      for (std::size_t i = 0; i < right.size(); ++i) {
        auto [from, to] = at_.equal_range(right[i].name);
        for (auto at = from; at != to; ++at)
          if (columns_[at->second].domain == right[i].domain) {
            common.push_back(at->second);
            shared[i] = true;
          }
      }
      std::sort(common.begin(), common.end());
      common.erase(std::unique(common.begin(), common.end()), common.end());
    }
    if (common.empty() || common.back() != common.size() - 1)
      return set(ra::schema::natural(columns_, right));
    for (std::size_t i = 0; i < right.size(); ++i)
      if (!shared[i]) columns_.push_back(right[i]);
  }
  // As ra::schema::join_using makes it: in place where the named columns are
  // the first ones, in that order, and no other column has their names.
  void join_using(const std::vector<std::string>& names, const ra::Schema& right) {
    bool in_front = columns_.size() > few_columns;
    if (in_front) catch_up();
    for (std::size_t i = 0; in_front && i < names.size(); ++i) {
      auto [from, to] = at_.equal_range(names[i]);
      in_front = from != to && std::next(from) == to && from->second == i;
    }
    if (!in_front) return set(ra::schema::join_using(names, columns_, right));
    const ra::Schema common(columns_.begin(), columns_.begin() + names.size());
    for (const ra::Attr& c : common) ra::schema::check_contains(right, c);
    cross(ra::schema::sub(right, common));
  }
  // What an ON condition `on` resolves its unqualified names in: all the
  // columns, or past a few, only those of the names it uses, in their order,
  // kept in `storage`; a lookup through all columns per condition would make
  // a long chain quadratic.
  const ra::Schema& visible_to(const Expr& on, ra::Schema& storage) {
    if (columns_.size() <= few_columns) return columns_;
    Names names;
    unqualified_names(on, names);
    catch_up();
    std::vector<std::size_t> places;
    for (std::string_view n : names) {
      auto [from, to] = at_.equal_range(std::string(n));
      for (auto at = from; at != to; ++at) places.push_back(at->second);
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    for (std::size_t at : places) storage.push_back(columns_[at]);
    return storage;
  }

 private:
  void catch_up() {
    for (; indexed_ < columns_.size(); ++indexed_) at_.emplace(columns_[indexed_].name, indexed_);
  }

  ra::Schema& columns_;
  // Where each name stands among the first `indexed_` columns.
  std::unordered_multimap<std::string, std::size_t, names::Hash, names::Equal> at_;
  std::size_t indexed_ = 0;
};

}  // namespace

Joined join(Source first, std::vector<Join> joins, const Trace* trace) {
  Joined j{{}, std::move(first.params), {}};
  j.sources.reserve(joins.size() + 1);
  j.sources.push_back(std::move(first.table));
  if (joins.empty()) return j;
  // Joins that put the columns side by side read them in the sources, while
  // they are few; the joined schema is built at the first other join.
  j.in_place = true;
  std::size_t width = j.sources.front().schema().size();
  Folded folded(j.combined);
  for (Join& next : joins) {
    const ra::Schema& right = next.source.table.schema();
    const bool side_by_side = !std::holds_alternative<Natural>(next.cond) && !std::holds_alternative<Using>(next.cond);
    width += right.size();
    if (j.in_place && (!side_by_side || width > Folded::few_columns)) {
      j.combined.reserve(width);
      Columns(j.sources.view()).append_to(j.combined);
      j.in_place = false;
    }
    if (!j.in_place)
      std::visit(Overload{
                     [&](const Natural&) { folded.natural(right); },
                     [&](const Using& u) { folded.join_using(u.names, right); },
                     [&](const auto&) { folded.cross(right); },
                 },
                 next.cond);
    j.sources.push_back(std::move(next.source.table));
    sql::append(j.params, std::move(next.source.params));
    if (const auto* s = std::get_if<Search>(&next.cond)) {
      ra::Schema storage;
      get_params(j.sources, j.in_place ? j.columns() : folded.visible_to(s->on, storage), s->on, j.params, trace);
    }
  }
  return j;
}

namespace {

// An assignment's target, or a column named as one.
const Column& target_of(const Assign& a) { return a.target; }
Column target_of(const ra::Attr& column) { return {column.name, std::nullopt}; }
const Expr& value_of(const Assign& a) { return a.value; }
const Expr& value_of(const Expr& e) { return e; }

// The type of the target column, looked up in the named source or in
// `unique`. Also checks, as building the check expression (target, value)
// would, that the value leaves room for one more level.
sql::Type target_type(const Sources& sources, const Columns& unique, const Column& target, const Expr& value) {
  sql::Type t = find_column(sources, unique, target).domain;
  check_depth(value.node->depth + 1);
  return t;
}

// walk_next_to, shown on `trace`; out of line as walk_traced is.
[[gnu::noinline]] void walk_next_to_traced(const Sources& sources, const Columns& joined, sql::Type target,
                                           const Expr& value, sql::Params& out, const Trace& trace) {
  Met met;
  std::size_t first = out.size();
  sql::Type t = walk_args(sources, joined, target, std::span(&value, 1), out, &met).common;
  auto check = [&](sql::Type result, std::optional<const sql::Param*> typed) {
    return render_func_with(result, false, {"`Value " + std::string(sql::to_string(target)),
                                            Shown(met, typed).render(value)});
  };
  trace(check(sql::Type::Any, std::nullopt));
  trace(check(t, out.data() + first));
  trace("");
}

// Types `value` as the second argument of a check against `target`, its
// placeholders appended to `out`; the trace shows that check.
void walk_next_to(const Sources& sources, const Columns& joined, sql::Type target, const Expr& value,
                  sql::Params& out, const Trace* trace) {
  if (!trace) {
    walk_args(sources, joined, target, std::span(&value, 1), out, nullptr);
    return;
  }
  walk_next_to_traced(sources, joined, target, value, out, *trace);
}

// Each value typed next to the target type at its place.
template <class Values>
void walk_next_to_all(const Sources& sources, std::span<const sql::Type> targets, const Values& values,
                      sql::Params& out, const Trace* trace) {
  ra::Schema storage;
  const Columns all = cross_all(sources, storage);
  for (std::size_t i = 0; i < targets.size(); ++i)
    walk_next_to(sources, all, targets[i], value_of(values[i]), out, trace);
}

// Each value typed next to its target at the same place, its placeholders
// appended to `out`: every target is looked up (in `target_sources`, or in
// `unique`, their unique columns, for a name without a qualifier) before any
// value is walked.
template <class Targets, class Values>
void assign_all(const Sources& target_sources, const Columns& unique, const Sources& sources,
                const Targets& targets, const Values& values, sql::Params& out, const Trace* trace) {
  few::Few<sql::Type, 8> types;
  types.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i)
    types.push_back(target_type(target_sources, unique, target_of(targets[i]), value_of(values[i])));
  walk_next_to_all(sources, types.view(), values, out, trace);
}

// The column uniq would keep of those named `name` in `first` followed by
// the sources' columns, appended to `out`: the last one, or every one for
// the empty name, which uniq keeps them all of.
void add_last_named(std::string_view name, const Sources& sources, const ra::Schema& first, ra::Schema& out) {
  auto named = [&](const ra::Attr& a) { return names::equal(a.name, name); };
  if (name.empty()) {
    std::copy_if(first.begin(), first.end(), std::back_inserter(out), named);
    for (const SourceTable& t : sources) std::copy_if(t.schema().begin(), t.schema().end(), std::back_inserter(out), named);
    return;
  }
  for (std::size_t i = sources.size(); i-- > 0;) {
    const ra::Schema& s = sources[i].schema();
    if (auto last = std::find_if(s.rbegin(), s.rend(), named); last != s.rend()) return out.push_back(*last);
  }
  if (auto last = std::find_if(first.rbegin(), first.rend(), named); last != first.rend()) out.push_back(*last);
}

}  // namespace

void params_of_assigns(const Sources& sources, const std::vector<Assign>& assigns, sql::Params& out,
                       const Trace* trace) {
  params_of_assigns_to(sources, sources, assigns, out, trace);
}

void params_of_assigns_to(const Sources& target_sources, const Sources& sources, const std::vector<Assign>& assigns,
                          sql::Params& out, const Trace* trace) {
  ra::Schema storage;
  assign_all(target_sources, sources_schema(target_sources, storage), sources, assigns, assigns, out, trace);
}

void params_of_set_where(const Sources& sources, const std::vector<Assign>& assigns, const std::optional<Expr>& where,
                         sql::Params& out, const Trace* trace) {
  ra::Schema storage;
  const Columns unique = sources_schema(sources, storage);
  assign_all(sources, unique, sources, assigns, assigns, out, trace);
  get_params_opt(sources, unique, where, out, trace);
}

void params_of_values(const Sources& sources, std::span<const sql::Type> targets, std::span<const Expr> values,
                      sql::Params& out, const Trace* trace) {
  for (const Expr& v : values) check_depth(v.node->depth + 1);
  walk_next_to_all(sources, targets, values, out, trace);
}

void params_of_values(const Sources& sources, const ra::Schema& targets, std::span<const Expr> values,
                      sql::Params& out, const Trace* trace) {
  ra::Schema storage;
  assign_all(sources, sources_schema(sources, storage), sources, targets, values, out, trace);
}

ra::Schema values_columns(const Sources& sources, std::span<const std::span<const Expr>> rows,
                          sql::Params& out, const Trace* trace) {
  ra::Schema columns;
  for (std::size_t i = 0; i < rows.front().size(); ++i) {
    sql::Type common = sql::Type::Any;
    bool agree = true;
    for (std::span<const Expr> row : rows)
      agree = agrees(common, type_of_expr(sources, {}, row[i], nullptr)) && agree;
    columns.push_back(ra::attr("column" + std::to_string(i + 1), agree ? common : sql::Type::Any));
  }
  for (std::span<const Expr> row : rows)
    for (std::size_t i = 0; i < row.size(); ++i) walk_next_to(sources, {}, columns[i].domain, row[i], out, trace);
  return columns;
}

void params_of_order_terms(std::span<const Expr> orders, const ra::Schema& final_schema,
                           const Sources& sources, sql::Params& out, const Trace* trace) {
  // Names without a qualifier are looked up among the result columns and
  // the sources' columns, the last of each name counting (uniq); only the
  // columns of the names that occur are gathered.
  Names names;
  for (const Expr& e : orders) unqualified_names(e, names);
  ra::Schema visible;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (std::find_if(names.begin(), names.begin() + i, [&](std::string_view n) {
          return names::equal(n, names[i]);
        }) != names.begin() + i)
      continue;
    add_last_named(names[i], sources, final_schema, visible);
  }
  get_params_l(sources, visible, orders, out, trace);
}

namespace {

// The columns of all sources in order: the single source's own, otherwise
// built in `storage`.
const ra::Schema& all_columns(const Sources& sources, ra::Schema& storage) {
  if (sources.size() == 1) return sources.front().schema();
  storage.clear();
  for (const SourceTable& t : sources)
    storage.insert(storage.end(), t.schema().begin(), t.schema().end());
  return storage;
}

}  // namespace

Columns sources_schema(const Sources& sources, ra::Schema& storage) {
  if (sources.size() == 1 && sources.front().distinct()) return Columns(sources.front());
  const ra::Schema& all = all_columns(sources, storage);
  if (ra::schema::is_unique(all)) return all;
  storage = ra::schema::uniq(all);
  return storage;
}

Columns cross_all(const Sources& sources, ra::Schema& storage) {
  if (sources.size() == 1) return Columns(sources.front());
  return all_columns(sources, storage);
}

}  // namespace syntax
