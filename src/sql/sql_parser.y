// The SQL grammar: one statement text in, its result (schema, parameters,
// kind) out. Every action is one call into parser_actions or syntax; the
// registry changes happen there, as soon as a rule is recognised.
%require "3.8"
// The C skeleton, compiled as C++: its loop over plain arrays costs about
// half of what the C++ skeleton's stack of symbol objects does per shift and
// reduction, with the same tables and so the same lookahead at each step.
%define api.pure full
%define api.prefix {sql_parser_}
// The values are the members of one plain union (Value, below): the stacks
// copy and drop them without calling anything.
%define api.value.type {sql_parser::Value}
%define api.token.prefix {TOK_}
// Token numbers are symbol numbers: no translation table lookup per token.
%define api.token.raw

// Conflicts that precedence does not express, each resolved on purpose
// (the ones precedence settles are named at their rules: text_options,
// join_cond):
//  - one shift/reduce: after "UPDATE t", SET is shifted, which selects the
//    single-table form, rather than reducing t to the first of several
//    sources (both read t as table_name, so a keyword table name meets the
//    same choice and no reduce/reduce one);
//  - one shift/reduce: COLLATE after a text type is shifted as the type's
//    collation, rather than ending the type so that COLLATE starts a column
//    constraint (both are dropped, and the type may still take a size);
// Any further conflict fails the build.
%expect 2
%define parse.error simple

%code requires {
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "sql/arena.h"
#include "sql/parser_actions.h"

namespace sql_lexer { class Lexer; }

namespace sql_parser {

// A placeholder token's value: the placeholder, which the lexer keeps until
// its next reset; actions read it as the placeholder itself. One address in
// place of the placeholder keeps Value at two words, which the stacks copy
// at every shift and reduction.
struct PlaceholderRef {
  const parser_actions::Placeholder* at;
  operator const parser_actions::Placeholder&() const { return *at; }
};

// A LIMIT or OFFSET argument in two words: an integer literal, or the
// placeholder `param` points at.
struct IntOrParamRef {
  std::uint64_t integer;
  const parser_actions::Placeholder* param;

  IntOrParamRef& operator=(std::uint64_t i) {
    integer = i;
    param = nullptr;
    return *this;
  }
  IntOrParamRef& operator=(PlaceholderRef p) {
    integer = 0;
    param = p.at;
    return *this;
  }
  operator parser_actions::IntOrParam() const {
    if (param) return *param;
    return integer;
  }
};

// A SELECT block's WHERE condition and its grouping, each null when absent.
struct Filters {
  syntax::Expr* where;
  parser_actions::Grouping* grouping;
};

// The value of one grammar symbol. Which member holds it follows from the
// symbol, as the %token and %type lines below name it; null pointers stand
// for empty optional rules.
union Value {
  // Left unset: the parser makes a stack's worth of values per statement,
  // and writes each one before it reads it.
  Value() {}

  std::uint64_t integer;
  std::string_view text;  // views the statement or the lexer's store
  PlaceholderRef param;
  sql::Type type;
  parser_actions::TypeFlavor flavor;
  IntOrParamRef int_or_param;
  parser_actions::Query* query;
  parser_actions::Core* core;
  std::vector<parser_actions::Core>* cores;
  parser_actions::Rows* rows;
  parser_actions::With* with;
  parser_actions::InsertRow* insert_row;
  parser_actions::InsertTail* insert_tail;
  std::vector<parser_actions::Upsert>* upserts;
  parser_actions::Upsert* upsert;
  syntax::Joined* joined;
  ra::Schema* schema;
  parser_actions::ColumnDefs* column_defs;
  parser_actions::ColumnDef* column_def;
  std::vector<std::string>* names;
  std::vector<parser_actions::AlterAction>* alter_actions;
  parser_actions::AlterAction* alter_action;
  ra::schema::Position* position;
  parser_actions::ResultColumns* columns;
  syntax::Source* source;
  std::vector<syntax::Source>* sources;
  std::vector<syntax::Join>* joins;
  syntax::JoinCond* join_cond;
  syntax::Expr* expr;
  parser_actions::Exprs* exprs;
  parser_actions::Grouping* grouping;
  Filters filters;
  parser_actions::Ordering* ordering;
  parser_actions::Limit* limit;
  sql::Params* params;
  std::vector<syntax::Assign>* assigns;
  std::vector<parser_actions::CaseBranch>* branches;
  parser_actions::CaseBranch* branch;
  parser_actions::Result* result;
  std::string_view* name;
};
static_assert(std::is_trivially_copyable_v<Value>);
static_assert(sizeof(Value) == 2 * sizeof(void*));

}  // namespace sql_parser
}

%code {
#include "sql/sql_lexer.h"

namespace {

int sql_parser_lex(sql_parser::Value* value, sql_parser::ParseContext& ctx) {
  return sql_lexer::parse_rule(*ctx.lexer, *value);
}

// Syntax errors, like every other failure, leave the parse as exceptions.
void sql_parser_error(sql_parser::ParseContext&, const char*) { throw sql_parser::Error(); }

}  // namespace

// The skeleton's way to let the stacks grow past its own arrays: into the
// context's, which outlive an exception and keep their room for the next
// statement. There is no depth limit of the skeleton's own.
#define yyoverflow(message, states, states_bytes, values, values_bytes, capacity) \
  ctx.grow_stacks(states, values, capacity)
// With the stacks growing that way, the skeleton's label for running out of
// room has no jump to it.
#pragma GCC diagnostic ignored "-Wunused-label"

namespace {
namespace pa = parser_actions;
using syntax::Expr;
using arena::take;
using arena::take_opt;

// The items of a list that an optional rule leaves null when empty.
std::span<Expr> items(pa::Exprs* list) { return list ? std::span<Expr>(*list) : std::span<Expr>(); }

// Words that are names to the lexer but part of a statement's syntax at
// some places (BEFORE, TO, EACH, ...): any other name there fails where it
// stands, as it did before the rule knew the word.
void expect(std::string_view got, std::string_view word) {
  if (got != word) throw sql_parser::Error();
}
void expect_frame_unit(std::string_view got) {
  if (got != "rows" && got != "range" && got != "groups") throw sql_parser::Error();
}
}
}

%code requires {
namespace sql_parser {

// What one parse reads from and writes to, and where the values of its
// rules are kept: the parser's stack holds their addresses, null for an
// empty optional rule.
struct ParseContext {
  const parser::Env* env = nullptr;
  sql_lexer::Lexer* lexer = nullptr;
  parser_actions::Result* result = nullptr;  // what the parse returns
  arena::Arena values;
  // The expressions among them, which are mostly moved out of their places.
  arena::Slots<syntax::Expr> exprs;
  // The tables of the WITH clauses read so far.
  parser_actions::CommonTables ctes;

  // The parser's stacks once they no longer fit in its own arrays; its
  // states are of the least 16-bit type.
  std::vector<std::int_least16_t> state_room;
  std::vector<Value> value_room;

  // Doubles the room of the parser's stacks, `capacity` entries now, which
  // `states` and `values` point at; they then point into the rooms.
  void grow_stacks(std::int_least16_t** states, Value** values, std::ptrdiff_t* capacity) {
    std::size_t used = static_cast<std::size_t>(*capacity);
    std::size_t doubled = 2 * used;
    if (*states != state_room.data()) {
      state_room.assign(*states, *states + used);
      value_room.assign(*values, *values + used);
    }
    state_room.resize(doubled);
    value_room.resize(doubled);
    *states = state_room.data();
    *values = value_room.data();
    *capacity = static_cast<std::ptrdiff_t>(doubled);
  }

  // The scopes entered so far, innermost last: the environment of each, what
  // it adds, and the environment it was entered from.
  struct Scope {
    parser::Env env;
    syntax::Outer outer;
    const parser::Env* entered_from;
  };
  std::deque<Scope> scopes;

  // Enters a scope around what follows: its names are found through `o`
  // when the statement's own sources lack them.
  void push_scope(syntax::Outer o) {
    o.next = env->outer;
    Scope& s = scopes.emplace_back(Scope{*env, o, env});
    s.env.outer = &s.outer;
    env = &s.env;
  }
  void pop_scope() {
    env = scopes.back().entered_from;
    scopes.pop_back();
  }

  // The late scopes (see parser::LateScopes), and how many were begun.
  parser::LateScopes late;
  std::size_t late_begun = 0;

  // A late scope begins (a SELECT list, an upsert's DO UPDATE): entered
  // when its sources are learned or known. Returns its number.
  std::size_t open_late_scope() {
    std::size_t n = late_begun++;
    if (late.mode == parser::LateScopes::Mode::Learn) {
      syntax::Outer open;
      open.postponed = &late.postponed;
      push_scope(open);
    } else if (late.mode == parser::LateScopes::Mode::Known) {
      push_scope({nullptr, nullptr, n < late.sources.size() ? &late.sources[n] : nullptr});
    }
    return n;
  }
  // It ends (a SELECT list at FROM or with its block): it is left.
  void close_late_scope() {
    if (late.mode != parser::LateScopes::Mode::Closed) pop_scope();
  }
  // The FROM clause of the SELECT list `list` is read: learned for the
  // list, and the scope of the subqueries after it.
  void enter_from(std::size_t list, const syntax::Source* first, const std::vector<syntax::Join>* joins) {
    if (late.mode == parser::LateScopes::Mode::Learn) parser_actions::learn_from(late, list, *first, joins);
    push_scope({first, joins});
  }

  template <class T>
  T* keep(T value) { return values.make<T>(std::move(value)); }
  syntax::Expr* keep(syntax::Expr e) { return exprs.make(std::move(e)); }
  // The value `make()` returns, kept where it is made: for the SELECT
  // blocks, queries and sources, which are large to move.
  template <class F>
  auto* keep_result(F&& make) { return values.make_result(std::forward<F>(make)); }
  // A data change's result, made the parse's at once rather than kept among
  // the values and moved there once the statement ends.
  parser_actions::Result* result_of(parser_actions::Result r) {
    *result = std::move(r);
    return result;
  }
  // Drops the values of the statement parsed.
  void clear_values() {
    exprs.clear();
    values.clear();
  }
  // A new list holding `first`.
  template <class T, class U>
  std::vector<T>* list_of(U&& first) { return keep(parser_actions::list_of<T>(std::forward<U>(first))); }
  // `list` with the item made from `item` appended; a new list when `list`
  // is null.
  template <class T, class U>
  std::vector<T>* append(std::vector<T>* list, U&& item) {
    if (!list) return list_of<T>(std::forward<U>(item));
    list->emplace_back(std::forward<U>(item));
    return list;
  }
  // A new empty list whose room is the arena's (an arena::Vector).
  template <class L>
  L* arena_list() { return values.make<L>(typename L::allocator_type(values)); }
  // A new one holding `first`, with room for several more.
  template <class L, class U>
  L* arena_list_of(U&& first) {
    L* list = arena_list<L>();
    list->reserve(8);
    list->emplace_back(std::forward<U>(first));
    return list;
  }
  // `list` with the item made from `item` appended where it stays.
  template <class T, class U>
  arena::Vector<T>* append(arena::Vector<T>* list, U&& item) {
    list->emplace_back(std::forward<U>(item));
    return list;
  }
};

// Sql_parser.Error: a token that cannot continue the statement.
class Error : public error::Exception {
 public:
  Error() : error::Exception("Sql_parser.Error") {}
};

}  // namespace sql_parser
}

%param { sql_parser::ParseContext& ctx }

%token EOF 0 "end of statement"
// Texts view the statement or the lexer's store, valid for the whole parse.
%token <text> TEXT "string" IDENT "identifier" BLOB "binary literal"
// Keywords that may be names give their lexeme in lower case.
%token <text> VALUE "value" KEY "key" T_TEXT "text" T_INTEGER "integer type" T_FLOAT "float"
%token <text> T_BLOB "blob" T_BOOLEAN "boolean" T_DATETIME "datetime" DATE "date" TIME "time"
%token <text> TIMESTAMP "timestamp" FIRST "first" AFTER "after"
%token <param> PARAM "placeholder"
%token <integer> INTEGER "integer"
%token <text> FUNCTION "function name"
%token FLOAT "decimal number"
%token LPAREN "(" RPAREN ")" COMMA "," DOT "." ASTERISK "*" EQUAL "=" EXCL "!" TILDE "~"
%token CONCAT_OP "||" PLUS "+" MINUS "-" NUM_DIV_OP "/" NUM_BINARY_OP "&" NUM_CMP_OP "<"
%token NUM_EQ_OP "<>" IGNORED "ignored token"
%token ADD "add" ALL "all" ALTER "alter" AND "and" ANY "any" AS "as" ASC "asc"
%token ASCII "ascii" AUTOINCREMENT "autoincrement" BETWEEN "between" BINARY "binary" BY "by"
%token CASCADE "cascade" CASE "case" CHARACTER "character" CHARSET "charset" CHECK "check"
%token COLLATE "collate" COLUMN "column" CONFLICT "conflict" CONFLICT_ALGO "conflict algorithm"
%token CONSTRAINT "constraint" CREATE "create" CROSS "cross"
%token DATETIME_FUNC "current time" DEFAULT "default" DELETE "delete" DESC "desc"
%token DISTINCT "distinct" DROP "drop" ELSE "else" END "end" ESCAPE "escape" EXCEPT "except"
%token EXISTS "exists" FOREIGN "foreign" FROM "from" FULLTEXT "fulltext"
%token GLOBAL "global" GROUP "group" HAVING "having" IF "if" IN "in" INDEX "index"
%token INSERT "insert" INTERSECT "intersect" INTO "into" JOIN "join" JOIN_TYPE1 "left"
%token JOIN_TYPE2 "inner" LIKE "like" LIKE_OP "glob" LIMIT "limit" LOCAL "local"
%token NATIONAL "national" NATURAL "natural" NOT "not" NULL "null" OFFSET "offset" ON "on"
%token OR "or" ORDER "order" PRECISION "precision" PRIMARY "primary" REFERENCES "references"
%token REPLACE "replace" RESTRICT "restrict" SELECT "select" SET "set" SOME "some"
%token TABLE "table" TEMPORARY "temporary" TEST_NULL "isnull" THEN "then"
%token UNICODE "unicode"
%token UNION "union" UNIQUE "unique" UNSIGNED "unsigned" UPDATE "update" USING "using"
%token VALUES "values" VARYING "varying" VIEW "view" WHEN "when" WHERE "where"
%token ZEROFILL "zerofill" ROLLBACK "rollback" SEMICOLON ";"
// Names to the lexer, but keywords right after CREATE, DROP or TEMPORARY.
%token TRIGGER "trigger" VIRTUAL "virtual" DATABASE "database"
// A name to the lexer, but the operator between two operands.
%token IS "is"
// Names to the lexer, but keywords where no name stood before: WITH at the
// start of a statement, NULLS before FIRST or LAST after an ORDER BY item,
// FILTER and OVER after a call.
%token WITH "with" NULLS "nulls" FILTER "filter" OVER "over" WINDOW "window"
// A name to the lexer, but RETURNING after the end of a data change's
// operand when an operand or "*" follows.
%token RETURNING "returning"
// VALUES in ON DUPLICATE KEY UPDATE, where it names the proposed row.
%token VALUES_CALL "values call"

// Operator grouping, loosest first. After a complete form the next operator
// shifts when it binds tighter than the form's rule and reduces otherwise:
//  - AND, OR, the BETWEEN form and unary NOT reduce on AND, OR and ISNULL;
//  - a comparison or LIKE form shifts a tighter operator, reduces on looser
//    ones and refuses another = or <> (nonassoc);
//  - arithmetic is left-associative except that * and / after any
//    arithmetic form shift; || binds tighter and is left-associative;
//  - LIKE, IN, BETWEEN and NOT ... take only the operand just before them;
//  - a unary +, -, ~ or ! applies to the one operand after it;
//  - IS binds looser than = and tighter than AND; IS NOT is IS of a NOT;
//  - COLLATE applies to the one operand before it.
// Not operators: see join_cond.
%precedence JOIN_WITHOUT_CONDITION
%precedence ON
%left OR AND TEST_NULL
%left IS
%nonassoc EQUAL NUM_EQ_OP
%precedence NUM_CMP_OP
%left PLUS MINUS NUM_BINARY_OP
%precedence ASTERISK NUM_DIV_OP
%left CONCAT_OP
%precedence LIKE LIKE_OP IN NOT BETWEEN ESCAPE
%precedence UNARY
%precedence COLLATE
// Not an operator: see text_options.
%precedence CHARSET_OWNER
%precedence CHARSET CHARACTER

// Every value the stack holds is a plain value or the address of one kept
// in the context: the stack moves and drops them without calling anything.
%type <query> select_stmt
%type <core> select_core values_core
%type <query> insert_query cte_body
%type <rows> value_rows more_rows
%type <insert_tail> insert_tail insert_tail_opt query_upserts
%type <insert_row> insert_row
%type <upserts> upserts
%type <upsert> upsert dup_update
%type <columns> returning
%type <joined> update_from
%type <text> delete_head update_head
%type <with> with_clause ctes cte
%type <integer> cte_head select_kw upsert_scope
%type <cores> compound_parts
%type <schema> table_definition
%type <column_defs> column_defs
%type <column_def> column_def
%type <flavor> sql_type_flavor
%type <type> sql_type sized_type literal_value word_type type_words cast_type
%type <text> table_name tbl_name index_column alias kw_name col_name kw_column
%type <names> idents ident_sequence index_columns module_args
%type <result> data_change
%type <name> module_arg
%type <text> trigger_head
%type <alter_actions> alter_actions
%type <alter_action> alter_action
%type <position> alter_pos
%type <columns> columns
%type <source> from_other source update_source from_source table_source update_table from_table query_source
%type <sources> update_sources
%type <joins> join_sources
%type <join_cond> join_cond
%type <expr> expr between_low primary attr_name where_opt case_operand_opt else_opt
%type <exprs> order_items exprs func_params window window_parts window_part frame frame_extent frame_bound window_defs
%type <grouping> grouping
%type <filters> filters
%type <ordering> ordering ordered
%type <limit> limit_t
%type <params> update_limit_opt
%type <int_or_param> int_or_param
%type <assigns> set_columns
%type <branches> case_branches
%type <branch> case_branch

%start input

%%

// The most frequent statements, queries and data changes, end here: no
// rule of their own to reduce. Their actions set nothing but the result, so
// running them once the end is read changes nothing else.
input:
    select_stmt EOF
      { pa::query_statement(*$1, *ctx.result); }
  | data_change EOF
  | insert_row EOF
  | with_clause data_change EOF
      { pa::prepend(std::move($1->params), $2->params); }
  | with_clause insert_row EOF
      { pa::prepend(std::move($1->params), $2->result->params); }
  | statement EOF
  ;

statement:
    CREATE TABLE table_name table_definition
      { *ctx.result = pa::create_table(*ctx.env, $3, take($4)); }
  | CREATE TABLE if_not_exists table_name table_definition
      { *ctx.result = pa::create_table_if_not_exists(*ctx.env, $4, take($5)); }
  | CREATE temporary TABLE table_name table_definition
      { *ctx.result = pa::create_table(*ctx.env, $4, take($5)); }
  | CREATE temporary TABLE if_not_exists table_name table_definition
      { *ctx.result = pa::create_table_if_not_exists(*ctx.env, $5, take($6)); }
  | CREATE TABLE table_name AS select_stmt
      { *ctx.result = pa::create_as(*ctx.env, $3, take($5), false); }
  | CREATE TABLE if_not_exists table_name AS select_stmt
      { *ctx.result = pa::create_as(*ctx.env, $4, take($6), true); }
  | CREATE temporary TABLE table_name AS select_stmt
      { *ctx.result = pa::create_as(*ctx.env, $4, take($6), false); }
  | CREATE temporary TABLE if_not_exists table_name AS select_stmt
      { *ctx.result = pa::create_as(*ctx.env, $5, take($7), true); }
  | CREATE VIEW table_name AS select_stmt
      { *ctx.result = pa::create_as(*ctx.env, $3, take($5), false); }
  | CREATE VIEW if_not_exists table_name AS select_stmt
      { *ctx.result = pa::create_as(*ctx.env, $4, take($6), true); }
  | CREATE temporary VIEW table_name AS select_stmt
      { *ctx.result = pa::create_as(*ctx.env, $4, take($6), false); }
  | CREATE temporary VIEW if_not_exists table_name AS select_stmt
      { *ctx.result = pa::create_as(*ctx.env, $5, take($7), true); }
  | CREATE VIRTUAL TABLE if_not_exists_opt table_name USING IDENT LPAREN module_args RPAREN
      { *ctx.result = pa::create_virtual(*ctx.env, $5, take($9)); }
  // The columns are checked once the list is read, before a WHERE clause.
  | CREATE unique_opt INDEX if_not_exists_opt table_name ON table_name LPAREN index_columns RPAREN
      { *ctx.result = pa::create_index(*ctx.env, $5, $7, take($9)); } where_opt
  | CREATE TRIGGER trigger_head trigger_tail
      { ctx.pop_scope(); *ctx.result = pa::create_trigger($3); }
  | CREATE temporary TRIGGER trigger_head trigger_tail
      { ctx.pop_scope(); *ctx.result = pa::create_trigger($4); }
  | DROP TABLE tbl_name
      { *ctx.result = pa::drop_table(*ctx.env, $3); }
  | DROP TABLE if_exists tbl_name
      { *ctx.result = pa::drop_table_if_exists(*ctx.env, $4); }
  | DROP VIEW tbl_name
      { *ctx.result = pa::drop_table(*ctx.env, $3); }
  | DROP VIEW if_exists tbl_name
      { *ctx.result = pa::drop_table_if_exists(*ctx.env, $4); }
  | DROP INDEX table_name
      { *ctx.result = pa::drop_other($3); }
  | DROP INDEX if_exists table_name
      { *ctx.result = pa::drop_other($4); }
  | DROP TRIGGER table_name
      { *ctx.result = pa::drop_other($3); }
  | DROP TRIGGER if_exists table_name
      { *ctx.result = pa::drop_other($4); }
  | ALTER TABLE table_name alter_actions
      { *ctx.result = pa::alter_table(*ctx.env, $3, take($4)); }
  | no_effect { ctx.lexer->ignore_tokens(true); } ignored
      { ctx.lexer->ignore_tokens(false); *ctx.result = pa::no_effect(); }
  ;

// The statements a trigger's body may hold too; an INSERT of one row alone
// (insert_row) is one too, spelled out where data_change is read.
data_change:
    insert_cmd table_name VALUES
      { $$ = ctx.result_of(pa::insert_values(*ctx.env, $2, std::nullopt, nullptr)); }
  | insert_cmd table_name ident_sequence VALUES
      { $$ = ctx.result_of(pa::insert_values(*ctx.env, $2, take_opt($3), nullptr)); }
  | insert_cmd table_name insert_query
      { $$ = ctx.result_of(pa::insert_select(*ctx.env, $2, std::nullopt, take($3))); }
  | insert_cmd table_name insert_query returning
      { $$ = ctx.result_of(pa::insert_select_tail(*ctx.env, $2, std::nullopt, take($3), {{}, *$4})); }
  | insert_cmd table_name ident_sequence insert_query returning
      { $$ = ctx.result_of(pa::insert_select_tail(*ctx.env, $2, take_opt($3), take($4), {{}, *$5})); }
  | insert_cmd table_name insert_query { pa::check_upsert_after($3); } query_upserts
      { $$ = ctx.result_of(pa::insert_select_tail(*ctx.env, $2, std::nullopt, take($3), take($5))); }
  | insert_cmd table_name ident_sequence insert_query { pa::check_upsert_after($4); } query_upserts
      { $$ = ctx.result_of(pa::insert_select_tail(*ctx.env, $2, take_opt($3), take($4), take($6))); }
  | insert_cmd table_name LPAREN select_stmt RPAREN
      { $$ = ctx.result_of(pa::insert_select(*ctx.env, $2, std::nullopt, take($4))); }
  | insert_cmd table_name ident_sequence insert_query
      { $$ = ctx.result_of(pa::insert_select(*ctx.env, $2, take_opt($3), take($4))); }
  | insert_cmd table_name ident_sequence LPAREN select_stmt RPAREN
      { $$ = ctx.result_of(pa::insert_select(*ctx.env, $2, take_opt($3), take($5))); }
  | insert_cmd table_name SET set_columns
      { $$ = ctx.result_of(pa::insert_set(*ctx.env, $2, take($4))); }
  // Several rows, or one with an upsert or RETURNING after it.
  | insert_row more_rows insert_tail_opt
      { $$ = ctx.result_of(pa::insert_more(*ctx.env, take($1), *$2, take($3))); }
  | insert_row insert_tail
      { $$ = ctx.result_of(pa::insert_more(*ctx.env, take($1), {}, take($2))); }
  | insert_cmd table_name DEFAULT VALUES insert_tail_opt
      { $$ = ctx.result_of(pa::insert_default(*ctx.env, $2, take($5))); }
  | insert_cmd table_name SET set_columns dup_update
      { $$ = ctx.result_of(pa::insert_set_upsert(*ctx.env, $2, take($4), {pa::list_of<pa::Upsert>(take($5)), {}})); }
  // ORDER BY and LIMIT are spelled out rather than optional, as in DELETE:
  // no empty rules to reduce per UPDATE.
  | update_head set_columns where_opt
      { ctx.pop_scope(); $$ = ctx.result_of(pa::update_table(*ctx.env, $1, take($2), take_opt($3), {}, {}, {})); }
  | update_head set_columns where_opt ORDER BY order_items update_limit_opt
      { ctx.pop_scope(); $$ = ctx.result_of(pa::update_table(*ctx.env, $1, take($2), take_opt($3), *$6, take($7), {})); }
  | update_head set_columns where_opt limit_t
      { ctx.pop_scope(); $$ = ctx.result_of(pa::update_table(*ctx.env, $1, take($2), take_opt($3), {}, std::move($4->params), {})); }
  | update_cmd update_sources SET set_columns where_opt
      { $$ = ctx.result_of(pa::update_sources(*ctx.env, take($2), take($4), take_opt($5))); }
  | update_head set_columns where_opt returning
      { ctx.pop_scope(); $$ = ctx.result_of(pa::update_from(*ctx.env, $1, take($2), std::nullopt, take_opt($3), *$4)); }
  // RETURNING comes before ORDER BY and LIMIT, as in SQLite.
  | update_head set_columns where_opt returning ORDER BY order_items update_limit_opt
      { ctx.pop_scope(); $$ = ctx.result_of(pa::update_table(*ctx.env, $1, take($2), take_opt($3), *$7, take($8), *$4)); }
  | update_head set_columns where_opt returning limit_t
      { ctx.pop_scope(); $$ = ctx.result_of(pa::update_table(*ctx.env, $1, take($2), take_opt($3), {}, std::move($5->params), *$4)); }
  | update_head set_columns update_from where_opt
      { ctx.pop_scope(); $$ = ctx.result_of(pa::update_from(*ctx.env, $1, take($2), take_opt($3), take_opt($4), {})); }
  | update_head set_columns update_from where_opt returning
      { ctx.pop_scope(); $$ = ctx.result_of(pa::update_from(*ctx.env, $1, take($2), take_opt($3), take_opt($4), *$5)); }
  | delete_head where_opt
      { ctx.pop_scope(); $$ = ctx.result_of(pa::delete_from(*ctx.env, $1, take_opt($2))); }
  | delete_head where_opt returning
      { ctx.pop_scope(); $$ = ctx.result_of(pa::delete_rows(*ctx.env, $1, take_opt($2), {}, {}, *$3)); }
  | delete_head where_opt ORDER BY order_items update_limit_opt
      { ctx.pop_scope(); $$ = ctx.result_of(pa::delete_rows(*ctx.env, $1, take_opt($2), *$5, take($6), {})); }
  | delete_head where_opt limit_t
      { ctx.pop_scope(); $$ = ctx.result_of(pa::delete_rows(*ctx.env, $1, take_opt($2), {}, std::move($3->params), {})); }
  | delete_head where_opt returning ORDER BY order_items update_limit_opt
      { ctx.pop_scope(); $$ = ctx.result_of(pa::delete_rows(*ctx.env, $1, take_opt($2), *$6, take($7), *$3)); }
  | delete_head where_opt returning limit_t
      { ctx.pop_scope(); $$ = ctx.result_of(pa::delete_rows(*ctx.env, $1, take_opt($2), {}, std::move($4->params), *$3)); }
  ;

// The WHERE clause's subqueries may name the table's columns.
delete_head:
    DELETE FROM table_name
      { ctx.push_scope({nullptr, nullptr, ctx.keep_result([&] { return pa::table_scope(*ctx.env, $3); })}); $$ = $3; }
  ;

// The subqueries of SET and WHERE may name the table's columns.
update_head:
    update_cmd tbl_name SET
      { ctx.push_scope({nullptr, nullptr, ctx.keep_result([&] { return pa::table_scope(*ctx.env, $2); })}); $$ = $2; }
  ;

// The first row of INSERT ... VALUES, typed as soon as its ")" is read, as
// it always was: a failure there points at the ")".
insert_row:
    insert_cmd table_name VALUES LPAREN exprs RPAREN
      { $$ = ctx.keep(pa::InsertRow{ctx.result_of(pa::insert_values(*ctx.env, $2, std::nullopt, $5)), $2, std::nullopt}); }
  | insert_cmd table_name ident_sequence VALUES LPAREN exprs RPAREN
      { std::optional<std::vector<std::string>> columns = take_opt($3);
        $$ = ctx.keep(pa::InsertRow{ctx.result_of(pa::insert_values(*ctx.env, $2, columns, $6)), $2, std::move(columns)}); }
  ;

more_rows:
    COMMA LPAREN exprs RPAREN            { $$ = ctx.list_of<std::span<const Expr>>(*$3); }
  | more_rows COMMA LPAREN exprs RPAREN  { $$ = ctx.append<std::span<const Expr>>($1, *$4); }
  ;

// The upserts after an INSERT's query, and RETURNING after them.
query_upserts:
    upserts            { $$ = ctx.keep(pa::InsertTail{take($1), {}}); }
  | upserts returning  { $$ = ctx.keep(pa::InsertTail{take($1), *$2}); }
  | dup_update         { $$ = ctx.keep(pa::InsertTail{pa::list_of<pa::Upsert>(take($1)), {}}); }
  ;

insert_tail_opt:
    %empty       { $$ = nullptr; }
  | insert_tail  { $$ = $1; }
  ;

insert_tail:
    upserts            { $$ = ctx.keep(pa::InsertTail{take($1), {}}); }
  | returning          { $$ = ctx.keep(pa::InsertTail{{}, *$1}); }
  | upserts returning  { $$ = ctx.keep(pa::InsertTail{take($1), *$2}); }
  | dup_update         { $$ = ctx.keep(pa::InsertTail{pa::list_of<pa::Upsert>(take($1)), {}}); }
  ;

upserts:
    upsert          { $$ = ctx.list_of<pa::Upsert>(take($1)); }
  | upserts upsert  { $$ = ctx.append($1, take($2)); }
  ;

// ON CONFLICT [(columns) [WHERE e]] DO NOTHING | DO UPDATE SET ... [WHERE e]
upsert:
    ON CONFLICT IDENT IDENT
      { expect($3, "do"); expect($4, "nothing"); $$ = ctx.keep(pa::Upsert{}); }
  | ON CONFLICT LPAREN index_columns RPAREN where_opt IDENT IDENT
      { expect($7, "do"); expect($8, "nothing"); $$ = ctx.keep(pa::Upsert{take($4), take_opt($6), {}, {}}); }
  | ON CONFLICT IDENT UPDATE SET upsert_scope set_columns where_opt
      { expect($3, "do"); ctx.close_late_scope();
        $$ = ctx.keep(pa::Upsert{std::nullopt, std::nullopt, take($7), take_opt($8), true, $6}); }
  | ON CONFLICT LPAREN index_columns RPAREN where_opt IDENT UPDATE SET upsert_scope set_columns where_opt
      { expect($7, "do"); ctx.close_late_scope();
        $$ = ctx.keep(pa::Upsert{take($4), take_opt($6), take($11), take_opt($12), true, $10}); }
  ;

// MySQL: VALUES(c) there is the proposed value of c.
dup_update:
    ON IDENT KEY UPDATE { ctx.lexer->values_calls(true); } upsert_scope set_columns
      { expect($2, "duplicate"); ctx.close_late_scope();
        $$ = ctx.keep(pa::Upsert{std::nullopt, std::nullopt, take($7), std::nullopt, false, $6}); }
  ;

// The subqueries of DO UPDATE may name the INSERT's table (and `excluded`),
// which the actions hold only where the INSERT ends: a late scope.
upsert_scope: %empty  { $$ = ctx.open_late_scope(); } ;

// RETURNING's subqueries may name the changed table, which the actions of
// an INSERT hold only where it ends: a late scope.
returning: RETURNING returning_scope columns  { ctx.close_late_scope(); $$ = $3; } ;
returning_scope: %empty  { ctx.late.returning = ctx.open_late_scope(); } ;

update_from:
    FROM source               { $$ = ctx.keep_result([&] { return pa::from_clause(*ctx.env, take($2), {}); }); }
  | FROM source join_sources  { $$ = ctx.keep_result([&] { return pa::from_clause(*ctx.env, take($2), take($3)); }); }
  ;

// CREATE TRIGGER name [BEFORE | AFTER | INSTEAD OF] event ON table: the
// body that follows sees the table's row as NEW and OLD.
trigger_head:
    if_not_exists_opt table_name trigger_time_event ON tbl_name
      { ctx.push_scope({nullptr, nullptr, ctx.keep_result([&] { return pa::trigger_rows(*ctx.env, $5); })}); $$ = $2; }
  ;

trigger_time_event:
    trigger_event
  | AFTER trigger_event
  | IDENT trigger_event        { expect($1, "before"); }
  | IDENT IDENT trigger_event  { expect($1, "instead"); expect($2, "of"); }
  ;

trigger_event: DELETE | INSERT | UPDATE | UPDATE IDENT idents { expect($2, "of"); } ;

// [FOR EACH ROW] [WHEN condition] BEGIN statement; ... END
trigger_tail:
    trigger_begin trigger_body END
  | IDENT IDENT IDENT trigger_begin trigger_body END
      { expect($1, "for"); expect($2, "each"); expect($3, "row"); }
  | WHEN expr trigger_begin trigger_body END
  | IDENT IDENT IDENT WHEN expr trigger_begin trigger_body END
      { expect($1, "for"); expect($2, "each"); expect($3, "row"); }
  ;

trigger_begin: IDENT  { expect($1, "begin"); } ;
trigger_body: trigger_statement SEMICOLON | trigger_body trigger_statement SEMICOLON ;
// No WITH clause in a body (SQLite has none there either): after BEGIN, a
// name is a FOR EACH ROW word.
trigger_statement:
    select_core ordering                 { pa::select_stmt(*ctx.env, std::move(*$1), {}, take($2)); }
  | select_core compound_parts ordering  { pa::select_stmt(*ctx.env, std::move(*$1), *$2, take($3)); }
  | data_change
  | insert_row
  ;

// The arguments of a virtual table's module: its columns, with options
// (name = value) among them.
module_args:
    module_arg                    { $$ = $1 ? ctx.list_of<std::string>(*$1) : nullptr; }
  | module_args COMMA module_arg  { $$ = $3 ? ctx.append<std::string>($1, *$3) : $1; }
  ;

module_arg:
    col_name                 { $$ = ctx.keep($1); }
  | col_name IDENT           { $$ = ctx.keep($1); }
  | col_name EQUAL TEXT      { $$ = nullptr; }
  | col_name EQUAL INTEGER   { $$ = nullptr; }
  | col_name EQUAL IDENT     { $$ = nullptr; }
  ;

// Statements that change nothing tamzo knows of: their first words are
// checked and the rest arrives as IGNORED. No statement starts with a name
// or with these keywords otherwise, and a word that is not one of them
// fails where a name there always failed.
no_effect:
    IDENT              { if (!pa::is_no_effect_word($1)) throw sql_parser::Error(); }
  | END
  | SET
  | ROLLBACK
  | CREATE DATABASE
  | DROP DATABASE
  ;

/* ---- Table definitions and schema changes ---- */

temporary: TEMPORARY | GLOBAL TEMPORARY | LOCAL TEMPORARY ;
if_not_exists: IF NOT EXISTS ;
if_not_exists_opt: %empty | if_not_exists ;
if_exists: IF EXISTS ;
unique_opt: %empty | UNIQUE ;

// The forms of tbl_name are spelled out: no rule of their own to reduce.
table_name:
    IDENT               { $$ = $1; }
  | kw_column           { $$ = $1; }
  | IDENT DOT tbl_name  { $$ = $3; }
  ;

index_columns:
    index_column
      { $$ = $1.empty() ? ctx.keep(std::vector<std::string>{}) : ctx.list_of<std::string>($1); }
  | index_columns COMMA index_column
      { $$ = $3.empty() ? $1 : ctx.append<std::string>($1, $3); }
  ;

// A column, checked against the table, or an expression, which is not: a
// call (a MySQL key prefix `col(n)` reads as one), a CAST or one in
// parentheses.
index_column:
    IDENT collate_opt order_type_opt                                 { $$ = $1; }
  | IDENT LPAREN func_params RPAREN collate_opt order_type_opt       { $$ = pa::index_call($1, $3); }
  | kw_column collate_opt order_type_opt                             { $$ = $1; }
  | kw_column LPAREN func_params RPAREN collate_opt order_type_opt   { $$ = pa::index_call($1, $3); }
  | IDENT LPAREN expr AS cast_type RPAREN collate_opt order_type_opt { expect($1, "cast"); $$ = {}; }
  | LPAREN expr RPAREN collate_opt order_type_opt                    { $$ = {}; }
  ;

order_type_opt: %empty | ASC | DESC ;
collate_opt: %empty | collate ;
collate: COLLATE IDENT | COLLATE BINARY ;
conflict_algo: CONFLICT_ALGO | REPLACE | ROLLBACK ;

// The lexer turns to ignore mode once the closing parenthesis is the next
// token, so that every table option after it arrives as IGNORED.
table_definition:
    LPAREN column_defs start_ignoring RPAREN
      { ctx.lexer->ignore_tokens(false); $$ = ctx.keep_result([&] { return pa::finish_column_list(*$2); }); }
  | LPAREN column_defs start_ignoring RPAREN table_options
      { ctx.lexer->ignore_tokens(false); $$ = ctx.keep_result([&] { return pa::finish_column_list(*$2); }); }
  | LIKE tbl_name
      { $$ = ctx.keep_result([&] { return pa::table_like(*ctx.env, $2); }); }
  | LIKE LPAREN tbl_name RPAREN
      { $$ = ctx.keep_result([&] { return pa::table_like(*ctx.env, $3); }); }
  ;

ignored: %empty | ignored IGNORED ;
// The options after a table's columns, most often none, are spelled out
// rather than `ignored`: no empty rule to reduce per table.
start_ignoring: %empty  { ctx.lexer->ignore_tokens(true); } ;
table_options: IGNORED | table_options IGNORED ;

// Columns, and table constraints as nothing; both forms are spelled out
// in the list: no rule of their own to reduce per item.
column_defs:
    column_def                          { $$ = ctx.arena_list_of<pa::ColumnDefs>(*$1); }
  | table_constraint                    { $$ = ctx.arena_list<pa::ColumnDefs>(); }
  | column_defs COMMA column_def        { $$ = ctx.append($1, *$3); }
  | column_defs COMMA table_constraint  { $$ = $1; }
  ;

// The name is spelled out rather than optional, so that a column named KEY
// and a key are told apart by the token after KEY.
table_constraint: table_constraint_1 | CONSTRAINT IDENT table_constraint_1 ;

// Keywords that SQLite lets be names, as names of columns and tables: each
// gives its lexeme in lower case. KEY is one too, except where a table
// definition reads it as the start of a key.
kw_name:
    VALUE | FUNCTION | T_TEXT | T_INTEGER | T_FLOAT | T_BLOB | T_BOOLEAN | T_DATETIME
  | DATE | TIME | TIMESTAMP | FIRST | AFTER
  ;

col_name: IDENT | kw_name ;
// A column's name in an expression, where KEY is a name like the others.
kw_column: kw_name | KEY ;
// A table's name, where KEY is a name too: no table definition is open.
tbl_name: IDENT | kw_column ;

// The type and the constraints are spelled out rather than optional: no
// empty rules to reduce per column. A type named by words tamzo does not
// know takes the words that follow it, so the constraints after it start
// with a keyword; a column named KEY takes a keyword type, so that KEY and
// a name still start a key. A column without a type is Any: SQLite gives it
// no affinity, so it holds texts and numbers alike.
column_def:
    IDENT                             { $$ = ctx.keep(pa::ColumnDef{$1, sql::Type::Any}); }
  | IDENT column_def_extras_kw        { $$ = ctx.keep(pa::ColumnDef{$1, sql::Type::Any}); }
  | IDENT sql_type_flavor                      { $$ = ctx.keep(pa::ColumnDef{$1, $2.type}); }
  | IDENT sql_type_flavor column_def_extras    { $$ = ctx.keep(pa::ColumnDef{$1, $2.type}); }
  | IDENT sized_type                           { $$ = ctx.keep(pa::ColumnDef{$1, $2}); }
  | IDENT sized_type column_def_extras         { $$ = ctx.keep(pa::ColumnDef{$1, $2}); }
  | IDENT word_type                   { $$ = ctx.keep(pa::ColumnDef{$1, $2}); }
  | IDENT word_type column_def_extras_kw  { $$ = ctx.keep(pa::ColumnDef{$1, $2}); }
  | kw_name                           { $$ = ctx.keep(pa::ColumnDef{$1, sql::Type::Any}); }
  | kw_name column_def_extras_kw      { $$ = ctx.keep(pa::ColumnDef{$1, sql::Type::Any}); }
  | kw_name sql_type                  { $$ = ctx.keep(pa::ColumnDef{$1, $2}); }
  | kw_name sql_type column_def_extras  { $$ = ctx.keep(pa::ColumnDef{$1, $2}); }
  | kw_name word_type                 { $$ = ctx.keep(pa::ColumnDef{$1, $2}); }
  | kw_name word_type column_def_extras_kw  { $$ = ctx.keep(pa::ColumnDef{$1, $2}); }
  | KEY                               { $$ = ctx.keep(pa::ColumnDef{$1, sql::Type::Any}); }
  | KEY column_def_extras_kw          { $$ = ctx.keep(pa::ColumnDef{$1, sql::Type::Any}); }
  | KEY sql_type                      { $$ = ctx.keep(pa::ColumnDef{$1, $2}); }
  | KEY sql_type column_def_extras    { $$ = ctx.keep(pa::ColumnDef{$1, $2}); }
  ;

// Constraints and attributes; the second list starts with a keyword.
column_def_extras: column_def_extra | word_extra | column_def_extras column_def_extra | column_def_extras word_extra ;
column_def_extras_kw: column_def_extra | column_def_extras_kw column_def_extra | column_def_extras_kw word_extra ;

column_def_extra:
    PRIMARY KEY
  | PRIMARY KEY ASC
  | PRIMARY KEY DESC
  | NOT NULL
  | NULL
  | UNIQUE
  | UNIQUE KEY
  | AUTOINCREMENT
  | ON CONFLICT conflict_algo
  | CHECK LPAREN expr RPAREN
  | DEFAULT default_value
  | collate
  | CONSTRAINT IDENT
  | REFERENCES table_name ident_sequence_opt
  | fk_clause
  | AS LPAREN expr RPAREN
  | ON UPDATE datetime_value
  | CHARSET IDENT
  | CHARACTER SET IDENT
  ;

// The words of SQLite's generated columns and deferred keys and MySQL's
// column attributes: GENERATED ALWAYS, STORED, VIRTUAL, DEFERRABLE,
// INITIALLY DEFERRED, ZEROFILL, SIGNED, COMMENT 'text'. Any other word
// fails where it stands, as it does without this rule.
word_extra:
    IDENT       { if (!pa::is_column_word($1)) throw sql_parser::Error(); }
  | IDENT TEXT  { expect($1, "comment"); }
  ;

// What a foreign key says after REFERENCES: one clause at a time.
fk_clause:
    ON DELETE ref_action
  | ON UPDATE ref_action
  | LIKE_OP IDENT
  | LIKE_OP JOIN_TYPE1
  | NOT IDENT        { expect($2, "deferrable"); }
  ;

ref_action:
    SET NULL
  | SET DEFAULT
  | CASCADE
  | RESTRICT
  | IDENT IDENT      { expect($1, "no"); expect($2, "action"); }
  ;

default_value:
    literal_value
  | datetime_value
  | PLUS number
  | MINUS number
  | NULL
  | IDENT
  | LPAREN expr RPAREN
  ;

number: INTEGER | FLOAT ;

// UNSIGNED and ZEROFILL are spelled out rather than optional, and the
// optional parts of a text type are taken together, its collation spelled
// out: fewer empty rules to reduce per column. After a column's name, the
// most frequent place, both forms are spelled out: no sql_type to reduce.
sql_type:
    sql_type_flavor  { $$ = $1.type; }
  | sized_type       { $$ = $1; }
  ;

// A type with its size, or its values, in parentheses.
sized_type:
    sql_type_flavor LPAREN INTEGER RPAREN                       { $$ = $1.type; }
  | sql_type_flavor LPAREN INTEGER RPAREN UNSIGNED              { $$ = $1.type; }
  | sql_type_flavor LPAREN INTEGER COMMA INTEGER RPAREN         { $$ = pa::scaled_type($1, $5); }
  | sql_type_flavor LPAREN INTEGER COMMA INTEGER RPAREN UNSIGNED  { $$ = pa::scaled_type($1, $5); }
  | SET LPAREN texts RPAREN                                     { $$ = sql::Type::Text; }
  ;

// A type named by words: typed by their affinity, which gives a MySQL
// ENUM(...) Text, or by the type keyword after them (NATIVE CHARACTER).
word_type:
    type_words %prec CHARSET_OWNER                        { $$ = $1; }
  | type_words LPAREN type_size RPAREN                    { $$ = $1; }
  | type_words LPAREN type_size COMMA type_size RPAREN    { $$ = $1; }
  | type_words LPAREN texts RPAREN                        { $$ = $1; }
  | type_words sql_type                                   { $$ = $2; }
  ;

type_words:
    IDENT             { $$ = pa::type_affinity($1); }
  | type_words IDENT  { $$ = pa::stronger_affinity($1, pa::type_affinity($2)); }
  ;

type_size: INTEGER | PLUS INTEGER | MINUS INTEGER ;
texts: TEXT | texts COMMA TEXT ;

sql_type_flavor:
    T_INTEGER                                                    { $$ = pa::keyword_flavor($1, sql::Type::Int); }
  | T_INTEGER UNSIGNED                                           { $$ = pa::keyword_flavor($1, sql::Type::Int); }
  | T_INTEGER ZEROFILL                                           { $$ = pa::keyword_flavor($1, sql::Type::Int); }
  | T_INTEGER UNSIGNED ZEROFILL                                  { $$ = pa::keyword_flavor($1, sql::Type::Int); }
  | binary                                                       { $$ = sql::Type::Blob; }
  | text text_options                                            { $$ = sql::Type::Text; }
  | text text_options collate                                    { $$ = sql::Type::Text; }
  | T_FLOAT precision_opt                                        { $$ = sql::Type::Float; }
  | T_FLOAT precision_opt UNSIGNED                               { $$ = sql::Type::Float; }
  | T_BOOLEAN                                                    { $$ = sql::Type::Bool; }
  | T_DATETIME                                                   { $$ = pa::keyword_flavor($1, sql::Type::Datetime); }
  | DATE                                                         { $$ = sql::Type::Datetime; }
  | TIME                                                         { $$ = sql::Type::Datetime; }
  | TIMESTAMP                                                    { $$ = sql::Type::Datetime; }
  ;

precision_opt: %empty | PRECISION ;
binary: T_BLOB | BINARY | BINARY VARYING ;
text: T_TEXT | CHARACTER | NATIONAL T_TEXT | NATIONAL CHARACTER ;
// After a text type, a character set is the type's own, and after words
// naming a type CHARACTER is the type (%prec): the column's attribute of
// the same words is read after a size or another attribute.
text_options: %empty %prec CHARSET_OWNER | VARYING %prec CHARSET_OWNER | charset | VARYING charset ;
charset:
    CHARSET BINARY
  | CHARSET IDENT
  | CHARACTER SET BINARY
  | CHARACTER SET IDENT
  | ASCII
  | UNICODE
  ;

table_constraint_1:
    some_key ident_opt LPAREN key_parts RPAREN key_options
  | CHECK LPAREN expr RPAREN
  | FOREIGN KEY ident_opt ident_sequence REFERENCES table_name ident_sequence_opt fk_clauses
  ;

some_key: KEY | PRIMARY KEY | UNIQUE | UNIQUE KEY | FULLTEXT KEY | INDEX | UNIQUE INDEX | FULLTEXT | FULLTEXT INDEX ;

// A key's columns: names or expressions, with MySQL prefix lengths,
// collations and directions, none of which tamzo keeps.
key_parts: key_part | key_parts COMMA key_part ;
key_part: key_expr collate_opt order_type_opt ;
key_expr: col_name | KEY | col_name LPAREN INTEGER RPAREN | LPAREN expr RPAREN ;
key_options: %empty | key_options ON CONFLICT conflict_algo | key_options USING IDENT | key_options IDENT TEXT { expect($2, "comment"); } ;
fk_clauses: %empty | fk_clauses fk_clause | fk_clauses IDENT { if (!pa::is_column_word($2)) throw sql_parser::Error(); } ;
ident_opt: %empty | IDENT ;
ident_sequence_opt: %empty | ident_sequence ;

ident_sequence: LPAREN idents RPAREN  { $$ = $2; } ;

idents:
    IDENT               { $$ = ctx.list_of<std::string>($1); }
  | kw_name             { $$ = ctx.list_of<std::string>($1); }
  | KEY                 { $$ = ctx.list_of<std::string>($1); }
  | idents COMMA IDENT  { $$ = ctx.append<std::string>($1, $3); }
  | idents COMMA kw_name  { $$ = ctx.append<std::string>($1, $3); }
  | idents COMMA KEY    { $$ = ctx.append<std::string>($1, $3); }
  ;

// COLUMN after ADD is spelled out rather than optional, so that a column
// named KEY and a key are told apart by the token after KEY.
alter_actions:
    alter_action                      { $$ = ctx.list_of<pa::AlterAction>(take($1)); }
  | alter_actions COMMA alter_action  { $$ = ctx.append($1, take($3)); }
  ;

alter_action:
    ADD column_def alter_pos                           { $$ = ctx.keep<pa::AlterAction>(pa::AddColumn{ra::attr($2->name, $2->type), take($3)}); }
  | ADD COLUMN column_def alter_pos                    { $$ = ctx.keep<pa::AlterAction>(pa::AddColumn{ra::attr($3->name, $3->type), take($4)}); }
  | ADD column_opt LPAREN column_def RPAREN alter_pos  { $$ = ctx.keep<pa::AlterAction>(pa::AddColumn{ra::attr($4->name, $4->type), take($6)}); }
  | ADD table_constraint                               { $$ = ctx.keep<pa::AlterAction>(pa::NoChange{}); }
  | DROP INDEX IDENT                                   { $$ = ctx.keep<pa::AlterAction>(pa::NoChange{}); }
  | DROP CONSTRAINT IDENT                              { $$ = ctx.keep<pa::AlterAction>(pa::NoChange{}); }
  | DROP PRIMARY KEY                                   { $$ = ctx.keep<pa::AlterAction>(pa::NoChange{}); }
  | DROP FOREIGN KEY IDENT                             { $$ = ctx.keep<pa::AlterAction>(pa::NoChange{}); }
  | IDENT IDENT tbl_name
      { expect($1, "rename"); expect($2, "to"); $$ = ctx.keep<pa::AlterAction>(pa::RenameTable{$3}); }
  | IDENT IDENT IDENT IDENT
      { expect($1, "rename"); expect($3, "to"); $$ = ctx.keep<pa::AlterAction>(pa::RenameColumn{$2, $4}); }
  | IDENT COLUMN IDENT IDENT IDENT
      { expect($1, "rename"); expect($4, "to"); $$ = ctx.keep<pa::AlterAction>(pa::RenameColumn{$3, $5}); }
  | DROP column_opt IDENT drop_behavior_opt            { $$ = ctx.keep<pa::AlterAction>(pa::DropColumn{$3}); }
  ;

alter_pos:
    %empty       { $$ = nullptr; }
  | AFTER IDENT  { $$ = ctx.keep(ra::schema::Position{ra::schema::Position::Kind::After, std::string($2)}); }
  | FIRST        { $$ = ctx.keep(ra::schema::Position{ra::schema::Position::Kind::First, {}}); }
  ;

column_opt: %empty | COLUMN ;
drop_behavior_opt: %empty | CASCADE | RESTRICT ;

/* ---- Queries ---- */

// The compound parts are spelled out rather than optional, and ORDER BY and
// LIMIT come as one optional clause, spelled out after a SELECT block alone:
// fewer empty rules to reduce per query.
select_stmt:
    select_core                          { $$ = ctx.keep_result([&] { return pa::select_stmt(*ctx.env, std::move(*$1), {}, {}); }); }
  | select_core ordered                  { $$ = ctx.keep_result([&] { return pa::select_stmt(*ctx.env, std::move(*$1), {}, std::move(*$2)); }); }
  | select_core compound_parts ordering  { $$ = ctx.keep_result([&] { return pa::select_stmt(*ctx.env, std::move(*$1), *$2, take($3)); }); }
  | values_core ordering                 { $$ = ctx.keep_result([&] { return pa::select_stmt(*ctx.env, std::move(*$1), {}, take($2)); }); }
  | values_core compound_parts ordering  { $$ = ctx.keep_result([&] { return pa::select_stmt(*ctx.env, std::move(*$1), *$2, take($3)); }); }
  | with_clause select_stmt              { ctx.ctes.end($1->first); pa::prepend(std::move($1->params), $2->params); $$ = $2; }
  ;

// A query after INSERT's table: VALUES there are the INSERT's own rows.
insert_query:
    select_core                          { $$ = ctx.keep_result([&] { return pa::select_stmt(*ctx.env, std::move(*$1), {}, {}); }); }
  | select_core ordered                  { $$ = ctx.keep_result([&] { return pa::select_stmt(*ctx.env, std::move(*$1), {}, std::move(*$2)); }); }
  | select_core compound_parts ordering  { $$ = ctx.keep_result([&] { return pa::select_stmt(*ctx.env, std::move(*$1), *$2, take($3)); }); }
  | with_clause select_stmt              { ctx.ctes.end($1->first); pa::prepend(std::move($1->params), $2->params); $$ = $2; }
  ;

compound_parts:
    compound_op select_core                 { $$ = ctx.list_of<pa::Core>(std::move(*$2)); }
  | compound_parts compound_op select_core  { $$ = ctx.append($1, std::move(*$3)); }
  | compound_op values_core                 { $$ = ctx.list_of<pa::Core>(std::move(*$2)); }
  | compound_parts compound_op values_core  { $$ = ctx.append($1, std::move(*$3)); }
  ;

values_core: VALUES value_rows  { $$ = ctx.keep_result([&] { return pa::values_core(*ctx.env, *$2); }); } ;

value_rows:
    LPAREN exprs RPAREN                   { $$ = ctx.list_of<std::span<const Expr>>(*$2); }
  | value_rows COMMA LPAREN exprs RPAREN  { $$ = ctx.append<std::span<const Expr>>($1, *$4); }
  ;

// WITH [RECURSIVE] name [(columns)] AS [[NOT] MATERIALIZED] (query), ...:
// the index of the clause's first table, hidden again when the query after
// the clause ends, and the parameters of the tables' queries.
with_clause:
    WITH ctes              { $$ = $2; }
  | WITH IDENT ctes        { expect($2, "recursive"); $$ = $3; }
  ;

ctes:
    cte             { $$ = $1; }
  | ctes COMMA cte  { sql::append($1->params, std::move($3->params)); $$ = $1; }
  ;

cte: cte_head cte_as LPAREN cte_body RPAREN
      { ctx.ctes.finish($4->schema); $$ = ctx.keep(pa::With{$1, std::move($4->params)}); } ;

cte_head:
    tbl_name                 { $$ = ctx.ctes.begin($1, std::nullopt); }
  | tbl_name ident_sequence  { $$ = ctx.ctes.begin($1, take($2)); }
  ;

cte_as: AS | AS IDENT { expect($2, "materialized"); } | AS NOT IDENT { expect($3, "materialized"); } ;

// Once the first part of a compound query is read, the table is visible
// to the parts after it, which may read it (WITH RECURSIVE).
cte_body:
    select_core           { $$ = ctx.keep_result([&] { return pa::select_stmt(*ctx.env, std::move(*$1), {}, {}); }); }
  | select_core ordered   { $$ = ctx.keep_result([&] { return pa::select_stmt(*ctx.env, std::move(*$1), {}, std::move(*$2)); }); }
  | values_core ordering  { $$ = ctx.keep_result([&] { return pa::select_stmt(*ctx.env, std::move(*$1), {}, take($2)); }); }
  | select_core { ctx.ctes.open($1->schema); } compound_parts ordering
      { $$ = ctx.keep_result([&] { return pa::select_stmt(*ctx.env, std::move(*$1), *$3, take($4)); }); }
  | values_core { ctx.ctes.open($1->schema); } compound_parts ordering
      { $$ = ctx.keep_result([&] { return pa::select_stmt(*ctx.env, std::move(*$1), *$3, take($4)); }); }
  | with_clause select_stmt  { ctx.ctes.end($1->first); pa::prepend(std::move($1->params), $2->params); $$ = $2; }
  ;

ordering:
    %empty   { $$ = nullptr; }
  | ordered  { $$ = $1; }
  ;

ordered:
    ORDER BY order_items          { $$ = ctx.keep_result([&] { return pa::Ordering{*$3, std::nullopt}; }); }
  | limit_t                       { $$ = ctx.keep_result([&] { return pa::Ordering{{}, take($1)}; }); }
  | ORDER BY order_items limit_t  { $$ = ctx.keep_result([&] { return pa::Ordering{*$3, take($4)}; }); }
  ;

compound_op: UNION | UNION ALL | EXCEPT | INTERSECT ;

// Once the FROM clause is read, the subqueries in WHERE, GROUP BY and
// HAVING may name its columns. The joins are spelled out rather than
// optional: no empty rule to reduce per query. So is a FROM clause of one
// table without an alias, the most frequent: no from_source to reduce.
select_core:
    select_kw columns from_table { ctx.enter_from($1, $3, nullptr); } filters
      { ctx.pop_scope(); $$ = ctx.keep_result([&] { return pa::select_core(*ctx.env, *$2, std::move(*$3), {}, take_opt($5.where), take($5.grouping)); }); }
  | select_kw columns from_other { ctx.enter_from($1, $3, nullptr); } filters
      { ctx.pop_scope(); $$ = ctx.keep_result([&] { return pa::select_core(*ctx.env, *$2, std::move(*$3), {}, take_opt($5.where), take($5.grouping)); }); }
  | select_kw columns from_source join_sources { ctx.enter_from($1, $3, $4); } filters
      { ctx.pop_scope(); $$ = ctx.keep_result([&] { return pa::select_core(*ctx.env, *$2, std::move(*$3), std::move(*$4), take_opt($6.where), take($6.grouping)); }); }
  | select_kw columns filters
      { ctx.close_late_scope(); $$ = ctx.keep_result([&] { return pa::select_no_from(*ctx.env, *$2, take_opt($3.where), take($3.grouping)); }); }
  ;

// A SELECT list is read before its FROM clause, which a parse that looks
// ahead learns for the list's subqueries (parser::LateScopes). DISTINCT and
// ALL are read here, where they change nothing: no forms of select_core of
// their own.
select_kw:
    SELECT           { $$ = ctx.open_late_scope(); }
  | SELECT DISTINCT  { $$ = ctx.open_late_scope(); }
  | SELECT ALL       { $$ = ctx.open_late_scope(); }
  ;
// The SELECT list's late scope ends at FROM. Before a table, FROM is read
// in one rule with the table's name, which finds the table as soon as the
// name is read: no rule of FROM's own to reduce.
from_kw: FROM  { ctx.close_late_scope(); } ;
from_table:
    FROM IDENT      { ctx.close_late_scope(); $$ = ctx.keep_result([&] { return pa::table_source(*ctx.env, ctx.ctes, $2); }); }
  | FROM kw_column  { ctx.close_late_scope(); $$ = ctx.keep_result([&] { return pa::table_source(*ctx.env, ctx.ctes, $2); }); }
  ;
// The first source of a SELECT block's FROM clause, as `source` reads it:
// a table alone, or any other (from_other: a table with an alias, a
// subquery).
from_source:
    from_table                  { $$ = $1; }
  | from_other                { $$ = $1; }
  ;
from_other:
    from_table IDENT            { $$ = pa::with_alias($1, $2); }
  | from_table AS IDENT         { $$ = pa::with_alias($1, $3); }
  | from_table AS kw_column     { $$ = pa::with_alias($1, $3); }
  | from_kw query_source        { $$ = $2; }
  | from_kw query_source alias  { $$ = pa::with_alias($2, $3); }
  ;

// Each form of a result column, with its alias spelled out rather than
// optional, is spelled out in the list: no rule of its own to reduce per
// column. So are the forms of alias, here and after a table's name (the
// most frequent places of AS): no alias to reduce either.
columns:
    ASTERISK              { $$ = ctx.arena_list_of<pa::ResultColumns>(syntax::All{}); }
  | IDENT DOT ASTERISK    { $$ = ctx.arena_list_of<pa::ResultColumns>(syntax::AllOf{$1}); }
  | kw_column DOT ASTERISK  { $$ = ctx.arena_list_of<pa::ResultColumns>(syntax::AllOf{$1}); }
  | expr                  { $$ = ctx.arena_list_of<pa::ResultColumns>(syntax::ExprColumn{take($1), std::nullopt}); }
  | expr IDENT            { $$ = ctx.arena_list_of<pa::ResultColumns>(syntax::ExprColumn{take($1), $2}); }
  | expr AS IDENT         { $$ = ctx.arena_list_of<pa::ResultColumns>(syntax::ExprColumn{take($1), $3}); }
  | expr AS kw_column     { $$ = ctx.arena_list_of<pa::ResultColumns>(syntax::ExprColumn{take($1), $3}); }
  | columns COMMA ASTERISK            { $$ = ctx.append<syntax::ResultColumn>($1, syntax::All{}); }
  | columns COMMA IDENT DOT ASTERISK  { $$ = ctx.append<syntax::ResultColumn>($1, syntax::AllOf{$3}); }
  | columns COMMA kw_column DOT ASTERISK  { $$ = ctx.append<syntax::ResultColumn>($1, syntax::AllOf{$3}); }
  | columns COMMA expr                { $$ = ctx.append<syntax::ResultColumn>($1, syntax::ExprColumn{take($3), std::nullopt}); }
  | columns COMMA expr IDENT          { $$ = ctx.append<syntax::ResultColumn>($1, syntax::ExprColumn{take($3), $4}); }
  | columns COMMA expr AS IDENT       { $$ = ctx.append<syntax::ResultColumn>($1, syntax::ExprColumn{take($3), $5}); }
  | columns COMMA expr AS kw_column   { $$ = ctx.append<syntax::ResultColumn>($1, syntax::ExprColumn{take($3), $5}); }
  ;

// An alias where it is not spelled out.
alias:
    IDENT         { $$ = $1; }
  | AS IDENT      { $$ = $2; }
  | AS kw_column  { $$ = $2; }
  ;

source:
    table_source        { $$ = $1; }
  | table_source IDENT         { $$ = pa::with_alias($1, $2); }
  | table_source AS IDENT      { $$ = pa::with_alias($1, $3); }
  | table_source AS kw_column  { $$ = pa::with_alias($1, $3); }
  | query_source        { $$ = $1; }
  | query_source alias  { $$ = pa::with_alias($1, $2); }
  ;

// The table is found as soon as its name is read, before the token after
// it; the forms of tbl_name are spelled out: no rule of their own to reduce.
table_source:
    IDENT      { $$ = ctx.keep_result([&] { return pa::table_source(*ctx.env, ctx.ctes, $1); }); }
  | kw_column  { $$ = ctx.keep_result([&] { return pa::table_source(*ctx.env, ctx.ctes, $1); }); }
  ;

// A query in parentheses that is a SELECT block alone is taken as one, as
// it always was; the other forms of a query are spelled out after it.
query_source:
    LPAREN select_core RPAREN   { $$ = ctx.keep_result([&] { return pa::subquery_source(std::move(*$2)); }); }
  | LPAREN select_core compound_parts ordering RPAREN
      { $$ = ctx.keep_result([&] { return pa::subquery_source(pa::select_stmt(*ctx.env, std::move(*$2), *$3, take($4))); }); }
  | LPAREN select_core ORDER BY order_items RPAREN
      { $$ = ctx.keep_result([&] { return pa::subquery_source(pa::select_stmt(*ctx.env, std::move(*$2), {}, {*$5, std::nullopt})); }); }
  | LPAREN select_core limit_t RPAREN
      { $$ = ctx.keep_result([&] { return pa::subquery_source(pa::select_stmt(*ctx.env, std::move(*$2), {}, {{}, take($3)})); }); }
  | LPAREN select_core ORDER BY order_items limit_t RPAREN
      { $$ = ctx.keep_result([&] { return pa::subquery_source(pa::select_stmt(*ctx.env, std::move(*$2), {}, {*$5, take($6)})); }); }
  | LPAREN values_core ordering RPAREN
      { $$ = ctx.keep_result([&] { return pa::subquery_source(pa::select_stmt(*ctx.env, std::move(*$2), {}, take($3))); }); }
  | LPAREN values_core compound_parts ordering RPAREN
      { $$ = ctx.keep_result([&] { return pa::subquery_source(pa::select_stmt(*ctx.env, std::move(*$2), *$3, take($4))); }); }
  | LPAREN with_clause select_stmt RPAREN
      { ctx.ctes.end($2->first); pa::prepend(std::move($2->params), $3->params); $$ = ctx.keep_result([&] { return pa::subquery_source(std::move(*$3)); }); }
  ;

join_sources:
    qualified_join source join_cond
      { $$ = ctx.list_of<syntax::Join>(syntax::Join{take($2), take($3)}); }
  | JOIN source join_cond
      { $$ = ctx.list_of<syntax::Join>(syntax::Join{take($2), take($3)}); }
  | CROSS JOIN source
      { $$ = ctx.list_of<syntax::Join>(syntax::Join{take($3), syntax::Cross{}}); }
  | NATURAL join_type1_opt join_type2_opt JOIN source
      { $$ = ctx.list_of<syntax::Join>(syntax::Join{take($5), syntax::Natural{}}); }
  | join_sources qualified_join source join_cond
      { $$ = ctx.append($1, syntax::Join{take($3), take($4)}); }
  | join_sources JOIN source join_cond
      { $$ = ctx.append($1, syntax::Join{take($3), take($4)}); }
  | join_sources CROSS JOIN source
      { $$ = ctx.append($1, syntax::Join{take($4), syntax::Cross{}}); }
  | join_sources NATURAL join_type1_opt join_type2_opt JOIN source
      { $$ = ctx.append($1, syntax::Join{take($6), syntax::Natural{}}); }
  ;

// The join types are spelled out rather than optional: no empty rules to
// reduce per join; JOIN alone, the most frequent, in join_sources itself.
qualified_join: COMMA | JOIN_TYPE1 JOIN | JOIN_TYPE2 JOIN | JOIN_TYPE1 JOIN_TYPE2 JOIN ;
join_type1_opt: %empty | JOIN_TYPE1 ;
join_type2_opt: %empty | JOIN_TYPE2 ;

// ON after a joined table is its condition, never an upsert's ON CONFLICT
// (as in SQLite): %prec makes the shift of ON win over the empty condition.
join_cond:
    %empty %prec JOIN_WITHOUT_CONDITION  { $$ = ctx.keep<syntax::JoinCond>(syntax::Default{}); }
  | ON expr                       { $$ = ctx.keep<syntax::JoinCond>(syntax::Search{take($2)}); }
  | USING LPAREN idents RPAREN    { $$ = ctx.keep<syntax::JoinCond>(syntax::Using{take($3)}); }
  ;

where_opt:
    %empty      { $$ = nullptr; }
  | WHERE expr  { $$ = $2; }
  ;

// WHERE and the grouping after it, each optional, as one clause: one rule
// to reduce per SELECT block rather than two.
filters:
    %empty               { $$ = {nullptr, nullptr}; }
  | WHERE expr           { $$ = {$2, nullptr}; }
  | grouping             { $$ = {nullptr, $1}; }
  | WHERE expr grouping  { $$ = {$2, $3}; }
  ;

// GROUP BY and HAVING, either optional, as one clause: one rule to reduce
// per grouping rather than two; WINDOW's definitions after them.
grouping:
    GROUP BY exprs              { $$ = ctx.keep(pa::Grouping{*$3, std::nullopt, {}}); }
  | HAVING expr                 { $$ = ctx.keep(pa::Grouping{{}, take_opt($2), {}}); }
  | GROUP BY exprs HAVING expr  { $$ = ctx.keep(pa::Grouping{*$3, take_opt($5), {}}); }
  | WINDOW window_defs                              { $$ = ctx.keep(pa::Grouping{{}, std::nullopt, *$2}); }
  | GROUP BY exprs WINDOW window_defs               { $$ = ctx.keep(pa::Grouping{*$3, std::nullopt, *$5}); }
  | HAVING expr WINDOW window_defs                  { $$ = ctx.keep(pa::Grouping{{}, take_opt($2), *$4}); }
  | GROUP BY exprs HAVING expr WINDOW window_defs   { $$ = ctx.keep(pa::Grouping{*$3, take_opt($5), *$7}); }
  ;

// WINDOW name AS (window), ...: the windows' expressions.
window_defs:
    IDENT AS LPAREN window RPAREN                    { $$ = $4 ? $4 : ctx.arena_list<pa::Exprs>(); }
  | window_defs COMMA IDENT AS LPAREN window RPAREN  { $$ = $1; if ($6) for (Expr& e : *$6) $1->push_back(std::move(e)); }
  ;

// [PARTITION BY exprs] [ORDER BY items] [frame]: the expressions in them.
// The frame comes last, so that the words after its bounds (EXCLUDE ...)
// are its own.
window:
    %empty              { $$ = nullptr; }
  | window_parts        { $$ = $1; }
  | frame               { $$ = $1; }
  | window_parts frame  { $$ = $1; if ($2) for (Expr& e : *$2) $1->push_back(std::move(e)); }
  // A base window's name first, which the window adds ORDER BY and a frame
  // to (as in SQLite, not PARTITION BY). A frame right after the name is
  // not taken: "w ROWS CURRENT ROW" and "ROWS CURRENT ROW EXCLUDE ..." part
  // only at their fourth word.
  | IDENT                                { $$ = nullptr; }
  | IDENT ORDER BY order_items           { $$ = $4; }
  | IDENT ORDER BY order_items frame     { $$ = $4; if ($5) for (Expr& e : *$5) $4->push_back(std::move(e)); }
  ;

window_parts:
    window_part               { $$ = $1; }
  | window_parts window_part  { $$ = $1; for (Expr& e : *$2) $1->push_back(std::move(e)); }
  ;

window_part:
    IDENT BY exprs        { expect($1, "partition"); $$ = $3; }
  | ORDER BY order_items  { $$ = $3; }
  ;

// ROWS|RANGE|GROUPS bound, or BETWEEN bound AND bound, then EXCLUDE NO
// OTHERS|CURRENT ROW|GROUP|TIES. A bound is UNBOUNDED PRECEDING|FOLLOWING,
// CURRENT ROW, or n PRECEDING|FOLLOWING with n a number or placeholder.
frame:
    frame_extent                          { $$ = $1; }
  | frame_extent IDENT GROUP              { expect($2, "exclude"); $$ = $1; }
  | frame_extent IDENT IDENT              { expect($2, "exclude"); expect($3, "ties"); $$ = $1; }
  | frame_extent IDENT IDENT IDENT
      { expect($2, "exclude"); if (!pa::is_exclusion($3, $4)) throw sql_parser::Error(); $$ = $1; }
  ;

frame_extent:
    IDENT frame_bound                              { expect_frame_unit($1); $$ = $2; }
  | IDENT BETWEEN frame_bound AND frame_bound
      { expect_frame_unit($1); $$ = $3 ? $3 : $5; if ($3 && $5) for (Expr& e : *$5) $3->push_back(std::move(e)); }
  ;

frame_bound:
    IDENT IDENT    { if (!pa::is_frame_bound($1, $2)) throw sql_parser::Error(); $$ = nullptr; }
  | INTEGER IDENT  { if (!pa::is_frame_bound("1", $2)) throw sql_parser::Error(); $$ = nullptr; }
  | PARAM IDENT    { if (!pa::is_frame_bound("1", $2)) throw sql_parser::Error(); $$ = ctx.arena_list_of<pa::Exprs>(pa::frame_param($1)); }
  ;

// The direction of each item is spelled out rather than optional: no rules
// of their own to reduce per item.
order_items:
    expr                          { $$ = ctx.arena_list_of<pa::Exprs>(take($1)); }
  | expr ASC                      { $$ = ctx.arena_list_of<pa::Exprs>(take($1)); }
  | expr DESC                     { $$ = ctx.arena_list_of<pa::Exprs>(take($1)); }
  | order_items COMMA expr        { $$ = ctx.append($1, take($3)); }
  | order_items COMMA expr ASC    { $$ = ctx.append($1, take($3)); }
  | order_items COMMA expr DESC   { $$ = ctx.append($1, take($3)); }
  | expr nulls_order                          { $$ = ctx.arena_list_of<pa::Exprs>(take($1)); }
  | expr ASC nulls_order                      { $$ = ctx.arena_list_of<pa::Exprs>(take($1)); }
  | expr DESC nulls_order                     { $$ = ctx.arena_list_of<pa::Exprs>(take($1)); }
  | order_items COMMA expr nulls_order        { $$ = ctx.append($1, take($3)); }
  | order_items COMMA expr ASC nulls_order    { $$ = ctx.append($1, take($3)); }
  | order_items COMMA expr DESC nulls_order   { $$ = ctx.append($1, take($3)); }
  ;

nulls_order: NULLS FIRST | NULLS IDENT { expect($2, "last"); } ;

limit_t:
    LIMIT int_or_param                      { $$ = ctx.keep_result([&] { return pa::limit($2, std::nullopt); }); }
  | LIMIT int_or_param COMMA int_or_param   { $$ = ctx.keep_result([&] { return pa::limit($4, $2); }); }
  | LIMIT int_or_param OFFSET int_or_param  { $$ = ctx.keep_result([&] { return pa::limit($2, $4); }); }
  ;

int_or_param:
    INTEGER  { $$ = $1; }
  | PARAM    { $$ = $1; }
  ;

/* ---- Data changes ---- */

insert_cmd: INSERT INTO | INSERT OR conflict_algo INTO | REPLACE INTO ;
update_cmd: UPDATE | UPDATE OR conflict_algo ;

update_sources:
    update_source                { $$ = ctx.list_of<syntax::Source>(take($1)); }
  | update_sources COMMA source  { $$ = ctx.append($1, take($3)); }
  ;

// The first source of UPDATE: a table's name is read as tbl_name, as in the
// form with one table (see the conflict at the top).
update_source:
    update_table        { $$ = $1; }
  | update_table alias  { $$ = pa::with_alias($1, $2); }
  | query_source        { $$ = $1; }
  | query_source alias  { $$ = pa::with_alias($1, $2); }
  ;

update_table: tbl_name  { $$ = ctx.keep_result([&] { return pa::table_source(*ctx.env, ctx.ctes, $1); }); } ;

update_limit_opt:
    %empty   { $$ = nullptr; }
  | limit_t  { $$ = &$1->params; }
  ;

// The most frequent target, a column's bare name, is spelled out: no rule
// of its own to reduce per assignment.
set_columns:
    IDENT EQUAL expr                        { $$ = ctx.list_of<syntax::Assign>(pa::assign(syntax::column($1), take($3))); }
  | attr_name EQUAL expr                    { $$ = ctx.list_of<syntax::Assign>(pa::assign(take($1), take($3))); }
  | set_columns COMMA IDENT EQUAL expr      { $$ = ctx.append($1, pa::assign(syntax::column($3), take($5))); }
  | set_columns COMMA attr_name EQUAL expr  { $$ = ctx.append($1, pa::assign(take($3), take($5))); }
  ;

/* ---- Expressions ---- */

// The most frequent operands, column names and placeholders, are spelled
// out in expr and between_low as well, and so is every binary operator:
// every rule reduced costs time.
primary:
    LPAREN expr RPAREN                                { $$ = ctx.keep(syntax::nested(take($2))); }
  | IDENT DOT IDENT DOT IDENT                         { $$ = ctx.keep(syntax::column($5, $3)); }
  | literal_value                                     { $$ = ctx.keep(syntax::value($1)); }
  | datetime_value                                    { $$ = ctx.keep(syntax::value(sql::Type::Datetime)); }
  // The arguments of the most frequent calls are spelled out rather than
  // func_params: no rule of their own to reduce.
  | FUNCTION LPAREN RPAREN                            { $$ = ctx.keep(pa::call($1, {})); }
  | FUNCTION LPAREN ASTERISK RPAREN                   { $$ = ctx.keep(pa::call($1, {})); }
  | FUNCTION LPAREN exprs RPAREN                      { $$ = ctx.keep(pa::call($1, items($3))); }
  | FUNCTION LPAREN DISTINCT exprs RPAREN             { $$ = ctx.keep(pa::call($1, *$4)); }
  // A name before "(" calls a function; so do the keywords that name one.
  | IDENT LPAREN func_params RPAREN                   { $$ = ctx.keep(pa::call($1, items($3))); }
  | IDENT LPAREN DISTINCT exprs RPAREN                { $$ = ctx.keep(pa::call($1, *$4)); }
  | REPLACE LPAREN exprs RPAREN                       { $$ = ctx.keep(pa::call("replace", *$3)); }
  | T_DATETIME LPAREN func_params RPAREN              { $$ = ctx.keep(pa::call($1, items($3))); }
  | DATE LPAREN func_params RPAREN                    { $$ = ctx.keep(pa::call($1, items($3))); }
  | TIME LPAREN func_params RPAREN                    { $$ = ctx.keep(pa::call($1, items($3))); }
  | LPAREN select_stmt RPAREN                         { $$ = ctx.keep(pa::query_value(take($2))); }
  | EXISTS LPAREN select_stmt RPAREN                  { $$ = ctx.keep(pa::exists(take($3))); }
  | CASE case_operand_opt case_branches else_opt END  { $$ = ctx.keep(pa::case_of(take_opt($2), take($3), take_opt($4))); }
  | NULL                                              { $$ = ctx.keep(syntax::value(sql::Type::Any)); }
  | VALUES_CALL LPAREN col_name RPAREN                { $$ = ctx.keep(syntax::column($3)); }
  | primary FILTER LPAREN WHERE expr RPAREN           { $$ = ctx.keep(pa::filtered(take($1), take($5))); }
  | primary OVER IDENT                                { $$ = ctx.keep(pa::windowed(take($1), {})); }
  | primary OVER LPAREN window RPAREN                 { $$ = ctx.keep(pa::windowed(take($1), items($4))); }
  | IDENT LPAREN expr AS cast_type RPAREN             { expect($1, "cast"); $$ = ctx.keep(pa::cast(take($3), $5)); }
  ;

cast_type: sql_type | word_type ;

// NOT EXISTS is a unary NOT before EXISTS: both drop the NOT.
expr:
    primary                                           { $$ = $1; }
  | IDENT                                             { $$ = ctx.keep(syntax::column($1)); }
  | IDENT DOT IDENT                                   { $$ = ctx.keep(syntax::column($3, $1)); }
  | PARAM                                             { $$ = ctx.keep(pa::param($1)); }
  | kw_column                                         { $$ = ctx.keep(syntax::column($1)); }
  | IDENT DOT kw_column                               { $$ = ctx.keep(syntax::column($3, $1)); }
  | kw_column DOT IDENT                                   { $$ = ctx.keep(syntax::column($3, $1)); }
  | kw_column DOT kw_column                               { $$ = ctx.keep(syntax::column($3, $1)); }
  | sign expr %prec UNARY                             { $$ = ctx.keep(syntax::nested(take($2))); }
  | NOT expr %prec AND                                { $$ = ctx.keep(syntax::nested(take($2))); }
  | expr CONCAT_OP expr                               { $$ = ctx.keep(syntax::func(pa::text_op, take($1), take($3))); }
  | expr PLUS expr %prec PLUS                     { $$ = ctx.keep(syntax::func(pa::numeric_op, take($1), take($3))); }
  | expr MINUS expr %prec PLUS                    { $$ = ctx.keep(syntax::func(pa::numeric_op, take($1), take($3))); }
  | expr ASTERISK expr %prec PLUS                 { $$ = ctx.keep(syntax::func(pa::numeric_op, take($1), take($3))); }
  | expr NUM_DIV_OP expr %prec PLUS               { $$ = ctx.keep(syntax::func(pa::numeric_op, take($1), take($3))); }
  | expr NUM_BINARY_OP expr %prec PLUS            { $$ = ctx.keep(syntax::func(pa::bit_op, take($1), take($3))); }
  | expr between_op between_low AND expr %prec AND    { $$ = ctx.keep(pa::between(take($1), take($3), take($5))); }
  | expr AND expr                                     { $$ = ctx.keep(syntax::func(pa::bool_op, take($1), take($3))); }
  | expr OR expr                                      { $$ = ctx.keep(syntax::func(pa::bool_op, take($1), take($3))); }
  | expr EQUAL expr %prec EQUAL                   { $$ = ctx.keep(syntax::func(pa::bool_op, take($1), take($3))); }
  | expr NUM_EQ_OP expr %prec EQUAL               { $$ = ctx.keep(syntax::func(pa::bool_op, take($1), take($3))); }
  | expr NUM_CMP_OP expr %prec EQUAL              { $$ = ctx.keep(syntax::func(pa::bool_op, take($1), take($3))); }
  | expr EQUAL anyall expr %prec EQUAL            { $$ = ctx.keep(syntax::func(pa::bool_op, take($1), take($4))); }
  | expr NUM_EQ_OP anyall expr %prec EQUAL        { $$ = ctx.keep(syntax::func(pa::bool_op, take($1), take($4))); }
  | expr NUM_CMP_OP anyall expr %prec EQUAL       { $$ = ctx.keep(syntax::func(pa::bool_op, take($1), take($4))); }
  | expr LIKE expr %prec EQUAL                        { $$ = ctx.keep(pa::like(take($1), take($3), std::nullopt)); }
  | expr LIKE expr ESCAPE expr %prec EQUAL            { $$ = ctx.keep(pa::like(take($1), take($3), take($5))); }
  | expr like_op expr %prec EQUAL                     { $$ = ctx.keep(pa::like(take($1), take($3), std::nullopt)); }
  | expr like_op expr ESCAPE expr %prec EQUAL         { $$ = ctx.keep(pa::like(take($1), take($3), take($5))); }
  | expr IN LPAREN exprs RPAREN                       { $$ = ctx.keep(pa::in_list(take($1), *$4)); }
  | expr IN LPAREN select_stmt RPAREN                 { $$ = ctx.keep(pa::in_query(take($1), take($4))); }
  | expr NOT IN LPAREN exprs RPAREN                   { $$ = ctx.keep(pa::in_list(take($1), *$5)); }
  | expr NOT IN LPAREN select_stmt RPAREN             { $$ = ctx.keep(pa::in_query(take($1), take($5))); }
  | expr IN tbl_name                                  { $$ = pa::in_table(*ctx.env, ctx.ctes, $1, $3); }
  | expr TEST_NULL                                    { $$ = $1; }
  | expr IS expr                                      { $$ = ctx.keep(syntax::func(pa::bool_op, take($1), take($3))); }
  | expr IS DISTINCT FROM expr %prec IS               { $$ = ctx.keep(syntax::func(pa::bool_op, take($1), take($5))); }
  | expr IS NOT DISTINCT FROM expr %prec IS           { $$ = ctx.keep(syntax::func(pa::bool_op, take($1), take($6))); }
  | expr COLLATE IDENT                                { $$ = $1; }
  | expr COLLATE BINARY                               { $$ = $1; }
  ;

// The lower bound of BETWEEN: the same forms without a top-level AND, so
// that the next AND is the BETWEEN's own while every other operator
// continues the bound. (With expr here, "b AND c" could also be read as the
// bound: a reduce/reduce conflict that precedence cannot settle.)
between_low:
    primary                                                { $$ = $1; }
  | IDENT                                                  { $$ = ctx.keep(syntax::column($1)); }
  | IDENT DOT IDENT                                        { $$ = ctx.keep(syntax::column($3, $1)); }
  | PARAM                                                  { $$ = ctx.keep(pa::param($1)); }
  | kw_column                                              { $$ = ctx.keep(syntax::column($1)); }
  | IDENT DOT kw_column                                    { $$ = ctx.keep(syntax::column($3, $1)); }
  | kw_column DOT IDENT                                        { $$ = ctx.keep(syntax::column($3, $1)); }
  | kw_column DOT kw_column                                    { $$ = ctx.keep(syntax::column($3, $1)); }
  | sign between_low %prec UNARY                           { $$ = ctx.keep(syntax::nested(take($2))); }
  | NOT between_low %prec AND                              { $$ = ctx.keep(syntax::nested(take($2))); }
  | between_low CONCAT_OP between_low                      { $$ = ctx.keep(syntax::func(pa::text_op, take($1), take($3))); }
  | between_low PLUS between_low %prec PLUS                  { $$ = ctx.keep(syntax::func(pa::numeric_op, take($1), take($3))); }
  | between_low MINUS between_low %prec PLUS                 { $$ = ctx.keep(syntax::func(pa::numeric_op, take($1), take($3))); }
  | between_low ASTERISK between_low %prec PLUS              { $$ = ctx.keep(syntax::func(pa::numeric_op, take($1), take($3))); }
  | between_low NUM_DIV_OP between_low %prec PLUS            { $$ = ctx.keep(syntax::func(pa::numeric_op, take($1), take($3))); }
  | between_low NUM_BINARY_OP between_low %prec PLUS         { $$ = ctx.keep(syntax::func(pa::bit_op, take($1), take($3))); }
  | between_low between_op between_low AND between_low %prec AND
      { $$ = ctx.keep(pa::between(take($1), take($3), take($5))); }
  | between_low OR between_low                             { $$ = ctx.keep(syntax::func(pa::bool_op, take($1), take($3))); }
  | between_low EQUAL between_low %prec EQUAL                { $$ = ctx.keep(syntax::func(pa::bool_op, take($1), take($3))); }
  | between_low NUM_EQ_OP between_low %prec EQUAL            { $$ = ctx.keep(syntax::func(pa::bool_op, take($1), take($3))); }
  | between_low NUM_CMP_OP between_low %prec EQUAL           { $$ = ctx.keep(syntax::func(pa::bool_op, take($1), take($3))); }
  | between_low EQUAL anyall between_low %prec EQUAL         { $$ = ctx.keep(syntax::func(pa::bool_op, take($1), take($4))); }
  | between_low NUM_EQ_OP anyall between_low %prec EQUAL     { $$ = ctx.keep(syntax::func(pa::bool_op, take($1), take($4))); }
  | between_low NUM_CMP_OP anyall between_low %prec EQUAL    { $$ = ctx.keep(syntax::func(pa::bool_op, take($1), take($4))); }
  | between_low LIKE between_low %prec EQUAL               { $$ = ctx.keep(pa::like(take($1), take($3), std::nullopt)); }
  | between_low LIKE between_low ESCAPE between_low %prec EQUAL
      { $$ = ctx.keep(pa::like(take($1), take($3), take($5))); }
  | between_low like_op between_low %prec EQUAL            { $$ = ctx.keep(pa::like(take($1), take($3), std::nullopt)); }
  | between_low like_op between_low ESCAPE between_low %prec EQUAL
      { $$ = ctx.keep(pa::like(take($1), take($3), take($5))); }
  | between_low IN LPAREN exprs RPAREN                     { $$ = ctx.keep(pa::in_list(take($1), *$4)); }
  | between_low IN LPAREN select_stmt RPAREN               { $$ = ctx.keep(pa::in_query(take($1), take($4))); }
  | between_low NOT IN LPAREN exprs RPAREN                 { $$ = ctx.keep(pa::in_list(take($1), *$5)); }
  | between_low NOT IN LPAREN select_stmt RPAREN           { $$ = ctx.keep(pa::in_query(take($1), take($5))); }
  | between_low IN tbl_name                                { $$ = pa::in_table(*ctx.env, ctx.ctes, $1, $3); }
  | between_low TEST_NULL                                  { $$ = $1; }
  ;

attr_name:
    kw_column                  { $$ = ctx.keep(syntax::column($1)); }
  | IDENT DOT IDENT            { $$ = ctx.keep(syntax::column($3, $1)); }
  | IDENT DOT kw_column        { $$ = ctx.keep(syntax::column($3, $1)); }
  | kw_column DOT IDENT        { $$ = ctx.keep(syntax::column($3, $1)); }
  | kw_column DOT kw_column    { $$ = ctx.keep(syntax::column($3, $1)); }
  | IDENT DOT IDENT DOT IDENT  { $$ = ctx.keep(syntax::column($5, $3)); }
  ;

literal_value:
    INTEGER         { $$ = sql::Type::Int; }
  | FLOAT           { $$ = sql::Type::Float; }
  | TEXT            { $$ = sql::Type::Text; }
  | BLOB            { $$ = sql::Type::Blob; }
  | DATE TEXT       { $$ = sql::Type::Datetime; }
  | TIME TEXT       { $$ = sql::Type::Datetime; }
  | TIMESTAMP TEXT  { $$ = sql::Type::Datetime; }
  ;

datetime_value:
    DATETIME_FUNC
  | DATETIME_FUNC LPAREN RPAREN
  | DATETIME_FUNC LPAREN INTEGER RPAREN
  ;

func_params:
    %empty    { $$ = nullptr; }
  | ASTERISK  { $$ = nullptr; }
  | exprs     { $$ = $1; }
  ;

exprs:
    expr              { $$ = ctx.arena_list_of<pa::Exprs>(take($1)); }
  | exprs COMMA expr  { $$ = ctx.append($1, take($3)); }
  ;

sign: PLUS | MINUS | TILDE | EXCL ;

anyall: ANY | SOME | ALL ;
// LIKE, IN and NOT IN, the most frequent, are spelled out in their rules.
like_op: LIKE_OP | NOT LIKE | NOT LIKE_OP ;
between_op: BETWEEN | NOT BETWEEN ;

case_operand_opt:
    %empty  { $$ = nullptr; }
  | expr    { $$ = $1; }
  ;

case_branches:
    case_branch                { $$ = ctx.list_of<pa::CaseBranch>(take($1)); }
  | case_branches case_branch  { $$ = ctx.append($1, take($2)); }
  ;

case_branch: WHEN expr THEN expr  { $$ = ctx.keep(pa::CaseBranch{take($2), take($4)}); } ;

else_opt:
    %empty     { $$ = nullptr; }
  | ELSE expr  { $$ = $2; }
  ;

%%
