// The SQL grammar: one statement text in, its result (schema, parameters,
// kind) out. Every action is one call into parser_actions or syntax; the
// registry changes happen there, as soon as a rule is recognised.
%require "3.8"
%language "c++"
%skeleton "lalr1.cc"

%define api.namespace {sql_parser}
%define api.parser.class {parser}
%define api.value.type variant
%define api.value.automove
%define api.token.constructor
%define api.token.prefix {TOK_}

// Conflicts that precedence does not express, each resolved on purpose:
//  - one shift/reduce: after "UPDATE t", SET is shifted, which selects the
//    single-table form, rather than reducing t to the first of several
//    sources;
//  - one shift/reduce: COLLATE after a text type is shifted as the type's
//    collation, rather than ending the type so that COLLATE starts a column
//    constraint (both are dropped, and the type may still take a size);
// Any further conflict fails the build.
%expect 2
%define parse.error simple

%code requires {
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sql/parser_actions.h"

namespace sql_lexer { class Lexer; }
}

%code {
#include "sql/parser_state.h"
#include "sql/sql_lexer.h"

namespace sql_parser {

parser::symbol_type yylex(ParseContext& ctx) { return sql_lexer::parse_rule(*ctx.lexer); }

}  // namespace sql_parser

namespace {
namespace pa = parser_actions;
using syntax::Expr;
}
}

%code requires {
namespace sql_parser {

// What one parse reads from and writes to.
struct ParseContext {
  sql_lexer::Lexer* lexer = nullptr;
  parser_actions::Result result;
};

// Sql_parser.Error: a token that cannot continue the statement.
class Error : public error::Exception {
 public:
  Error() : error::Exception("Sql_parser.Error") {}
};

}  // namespace sql_parser
}

%param { ParseContext& ctx }

%token EOF 0 "end of statement"
// Texts view the statement or the lexer's store, valid for the whole parse.
%token <std::string_view> TEXT "string" IDENT "identifier" BLOB "binary literal"
%token <parser_actions::Placeholder> PARAM "placeholder"
%token <std::uint64_t> INTEGER "integer"
%token <syntax::Descriptor> FUNCTION "function name"
%token FLOAT "decimal number"
%token LPAREN "(" RPAREN ")" COMMA "," DOT "." ASTERISK "*" EQUAL "=" EXCL "!" TILDE "~"
%token CONCAT_OP "||" PLUS "+" MINUS "-" NUM_DIV_OP "/" NUM_BINARY_OP "&" NUM_CMP_OP "<"
%token NUM_EQ_OP "<>" IGNORED "ignored token"
%token ADD "add" AFTER "after" ALL "all" ALTER "alter" AND "and" ANY "any" AS "as" ASC "asc"
%token ASCII "ascii" AUTOINCREMENT "autoincrement" BETWEEN "between" BINARY "binary" BY "by"
%token CASCADE "cascade" CASE "case" CHARACTER "character" CHARSET "charset" CHECK "check"
%token COLLATE "collate" COLUMN "column" CONFLICT "conflict" CONFLICT_ALGO "conflict algorithm"
%token CONSTRAINT "constraint" CREATE "create" CROSS "cross" DATE "date"
%token DATETIME_FUNC "current time" DEFAULT "default" DELETE "delete" DESC "desc"
%token DISTINCT "distinct" DROP "drop" ELSE "else" END "end" ESCAPE "escape" EXCEPT "except"
%token EXISTS "exists" FIRST "first" FOREIGN "foreign" FROM "from" FULLTEXT "fulltext"
%token GLOBAL "global" GROUP "group" HAVING "having" IF "if" IN "in" INDEX "index"
%token INSERT "insert" INTERSECT "intersect" INTO "into" JOIN "join" JOIN_TYPE1 "left"
%token JOIN_TYPE2 "inner" KEY "key" LIKE "like" LIKE_OP "glob" LIMIT "limit" LOCAL "local"
%token NATIONAL "national" NATURAL "natural" NOT "not" NULL "null" OFFSET "offset" ON "on"
%token OR "or" ORDER "order" PRECISION "precision" PRIMARY "primary" REFERENCES "references"
%token REPLACE "replace" RESTRICT "restrict" SELECT "select" SET "set" SOME "some"
%token TABLE "table" TEMPORARY "temporary" TEST_NULL "isnull" THEN "then" TIME "time"
%token TIMESTAMP "timestamp" T_BLOB "blob" T_BOOLEAN "boolean" T_DATETIME "datetime"
%token T_FLOAT "float" T_INTEGER "integer type" T_TEXT "text" UNICODE "unicode"
%token UNION "union" UNIQUE "unique" UNSIGNED "unsigned" UPDATE "update" USING "using"
%token VALUE "value" VALUES "values" VARYING "varying" VIEW "view" WHEN "when" WHERE "where"
%token ZEROFILL "zerofill"

// Operator grouping, loosest first. After a complete form the next operator
// shifts when it binds tighter than the form's rule and reduces otherwise:
//  - AND, OR, the BETWEEN form and unary NOT reduce on AND, OR and ISNULL;
//  - a comparison or LIKE form shifts a tighter operator, reduces on looser
//    ones and refuses another = or <> (nonassoc);
//  - arithmetic is left-associative except that * and / after any
//    arithmetic form shift; || binds tighter and is left-associative;
//  - LIKE, IN, BETWEEN and NOT ... take only the operand just before them;
//  - a unary +, -, ~ or ! applies to the one operand after it.
%left OR AND TEST_NULL
%nonassoc EQUAL NUM_EQ_OP
%precedence NUM_CMP_OP
%left PLUS MINUS NUM_BINARY_OP
%precedence ASTERISK NUM_DIV_OP
%left CONCAT_OP
%precedence LIKE LIKE_OP IN NOT BETWEEN ESCAPE
%precedence UNARY

%type <parser_actions::Query> select_stmt
%type <parser_actions::CoreBox> select_core
%type <std::vector<parser_actions::Core>> compound_parts
%type <ra::Schema> table_definition
%type <std::vector<std::optional<ra::Attr>>> column_defs
%type <ra::Attr> column_def
%type <sql::Type> sql_type sql_type_flavor
%type <std::string_view> table_name index_column
%type <std::vector<std::string>> idents ident_sequence index_columns
%type <std::vector<parser_actions::AlterAction>> alter_actions
%type <parser_actions::AlterActionBox> alter_action
%type <ra::schema::Position> alter_pos
%type <std::vector<syntax::ResultColumn>> columns
%type <std::string_view> alias
%type <parser_actions::SourceBox> source source1
%type <std::vector<syntax::Source>> update_sources
%type <std::vector<syntax::Join>> join_sources
%type <syntax::JoinCond> join_cond
%type <std::optional<syntax::Expr>> where_opt case_operand_opt else_opt
%type <std::vector<syntax::Expr>> order_opt order_items exprs func_params
%type <parser_actions::Grouping> grouping
%type <parser_actions::Ordering> ordering
%type <parser_actions::Limit> limit_t
%type <sql::Params> update_limit_opt
%type <parser_actions::IntOrParam> int_or_param
%type <std::vector<syntax::Assign>> set_columns
%type <syntax::Expr> expr between_low primary attr_name
%type <sql::Type> literal_value
%type <std::vector<parser_actions::CaseBranch>> case_branches
%type <parser_actions::CaseBranch> case_branch

%start input

%%

input:
    statement EOF
  ;

statement:
    select_stmt
      { ctx.result = pa::query_statement($1); }
  | CREATE TABLE IDENT table_definition
      { ctx.result = pa::create_table($3, $4); }
  | CREATE TABLE if_not_exists IDENT table_definition
      { ctx.result = pa::create_table_if_not_exists($4, $5); }
  | CREATE temporary TABLE IDENT table_definition
      { ctx.result = pa::create_table($4, $5); }
  | CREATE temporary TABLE if_not_exists IDENT table_definition
      { ctx.result = pa::create_table_if_not_exists($5, $6); }
  | CREATE TABLE IDENT AS select_stmt
      { ctx.result = pa::create_as($3, $5); }
  | CREATE VIEW IDENT AS select_stmt
      { ctx.result = pa::create_as($3, $5); }
  | CREATE unique_opt INDEX if_not_exists_opt table_name ON table_name LPAREN index_columns RPAREN
      { ctx.result = pa::create_index($5, $7, $9); }
  | DROP TABLE IDENT
      { ctx.result = pa::drop_table($3); }
  | DROP TABLE if_exists IDENT
      { ctx.result = pa::drop_table_if_exists($4); }
  | ALTER TABLE table_name alter_actions
      { ctx.result = pa::alter_table($3, $4); }
  | insert_cmd IDENT VALUES
      { ctx.result = pa::insert_values($2, std::nullopt, std::nullopt); }
  | insert_cmd IDENT VALUES LPAREN exprs RPAREN
      { ctx.result = pa::insert_values($2, std::nullopt, $5); }
  | insert_cmd IDENT ident_sequence VALUES
      { ctx.result = pa::insert_values($2, $3, std::nullopt); }
  | insert_cmd IDENT ident_sequence VALUES LPAREN exprs RPAREN
      { ctx.result = pa::insert_values($2, $3, $6); }
  | insert_cmd IDENT select_stmt
      { ctx.result = pa::insert_select($2, std::nullopt, $3); }
  | insert_cmd IDENT LPAREN select_stmt RPAREN
      { ctx.result = pa::insert_select($2, std::nullopt, $4); }
  | insert_cmd IDENT ident_sequence select_stmt
      { ctx.result = pa::insert_select($2, $3, $4); }
  | insert_cmd IDENT ident_sequence LPAREN select_stmt RPAREN
      { ctx.result = pa::insert_select($2, $3, $5); }
  | insert_cmd IDENT SET set_columns
      { ctx.result = pa::insert_set($2, $4); }
  | update_cmd IDENT SET set_columns where_opt order_opt update_limit_opt
      { ctx.result = pa::update_table($2, $4, $5, $6, $7); }
  | update_cmd update_sources SET set_columns where_opt
      { ctx.result = pa::update_sources($2, $4, $5); }
  | DELETE FROM IDENT where_opt
      { ctx.result = pa::delete_from($3, $4); }
  ;

/* ---- Table definitions and schema changes ---- */

temporary: TEMPORARY | GLOBAL TEMPORARY | LOCAL TEMPORARY ;
if_not_exists: IF NOT EXISTS ;
if_not_exists_opt: %empty | if_not_exists ;
if_exists: IF EXISTS ;
unique_opt: %empty | UNIQUE ;

table_name:
    IDENT            { $$ = $1; }
  | IDENT DOT IDENT  { $$ = $3; }
  ;

index_columns:
    index_column                      { $$.emplace_back($1); }
  | index_columns COMMA index_column  { $$ = $1; $$.emplace_back($3); }
  ;

index_column: IDENT collate_opt order_type_opt  { $$ = $1; } ;

order_type_opt: %empty | ASC | DESC ;
collate_opt: %empty | collate ;
collate: COLLATE IDENT ;
conflict_algo: CONFLICT_ALGO | REPLACE ;

// The lexer turns to ignore mode once the closing parenthesis is the next
// token, so that every table option after it arrives as IGNORED.
table_definition:
    LPAREN column_defs { parser_state::mode_ignore(); } RPAREN ignored
      { $$ = pa::finish_column_list($2); }
  | LIKE IDENT
      { $$ = pa::table_like($2); }
  | LIKE LPAREN IDENT RPAREN
      { $$ = pa::table_like($3); }
  ;

ignored: %empty | ignored IGNORED ;

// Columns, and table constraints as nothing; both forms are spelled out
// in the list: no rule of their own to reduce per item.
column_defs:
    column_def
      { $$ = pa::list_of<std::optional<ra::Attr>>($1); }
  | constraint_name_opt table_constraint_1
      { $$ = pa::list_of<std::optional<ra::Attr>>(std::nullopt); }
  | column_defs COMMA column_def
      { $$ = $1; $$.push_back($3); }
  | column_defs COMMA constraint_name_opt table_constraint_1
      { $$ = $1; $$.push_back(std::nullopt); }
  ;

constraint_name_opt: %empty | CONSTRAINT IDENT ;

// The type and the constraints are spelled out rather than optional: no
// empty rules to reduce per column.
column_def:
    IDENT                             { $$ = ra::attr($1, sql::Type::Int); }
  | IDENT column_def_extras           { $$ = ra::attr($1, sql::Type::Int); }
  | IDENT sql_type                    { $$ = ra::attr($1, $2); }
  | IDENT sql_type column_def_extras  { $$ = ra::attr($1, $2); }
  ;

column_def_extras: column_def_extra | column_def_extras column_def_extra ;

column_def_extra:
    PRIMARY KEY
  | NOT NULL
  | NULL
  | UNIQUE
  | AUTOINCREMENT
  | ON CONFLICT conflict_algo
  | CHECK LPAREN expr RPAREN
  | DEFAULT default_value
  | collate
  ;

default_value: literal_value | datetime_value ;

// UNSIGNED and ZEROFILL are spelled out rather than optional, and the
// optional parts of a text type are taken together: fewer empty rules to
// reduce per column.
sql_type:
    sql_type_flavor                                             { $$ = $1; }
  | sql_type_flavor LPAREN INTEGER RPAREN                       { $$ = $1; }
  | sql_type_flavor LPAREN INTEGER RPAREN UNSIGNED              { $$ = $1; }
  | sql_type_flavor LPAREN INTEGER COMMA INTEGER RPAREN         { $$ = $1; }
  ;

sql_type_flavor:
    T_INTEGER                                                    { $$ = sql::Type::Int; }
  | T_INTEGER UNSIGNED                                           { $$ = sql::Type::Int; }
  | T_INTEGER ZEROFILL                                           { $$ = sql::Type::Int; }
  | T_INTEGER UNSIGNED ZEROFILL                                  { $$ = sql::Type::Int; }
  | binary                                                       { $$ = sql::Type::Blob; }
  | text text_options collate_opt                                { $$ = sql::Type::Text; }
  | T_FLOAT precision_opt                                        { $$ = sql::Type::Float; }
  | T_BOOLEAN                                                    { $$ = sql::Type::Bool; }
  | T_DATETIME                                                   { $$ = sql::Type::Datetime; }
  | DATE                                                         { $$ = sql::Type::Datetime; }
  | TIME                                                         { $$ = sql::Type::Datetime; }
  | TIMESTAMP                                                    { $$ = sql::Type::Datetime; }
  ;

precision_opt: %empty | PRECISION ;
binary: T_BLOB | BINARY | BINARY VARYING ;
text: T_TEXT | CHARACTER | NATIONAL T_TEXT | NATIONAL CHARACTER ;
text_options: %empty | VARYING | charset | VARYING charset ;
charset:
    CHARSET BINARY
  | CHARSET IDENT
  | CHARACTER SET BINARY
  | CHARACTER SET IDENT
  | ASCII
  | UNICODE
  ;

table_constraint_1:
    some_key ident_opt LPAREN key_arg
  | CHECK LPAREN expr RPAREN
  | FOREIGN KEY ident_opt ident_sequence REFERENCES IDENT ident_sequence_opt
  ;

some_key: KEY | PRIMARY KEY | UNIQUE | UNIQUE KEY | FULLTEXT KEY ;
key_arg: idents RPAREN | VALUE RPAREN ;
ident_opt: %empty | IDENT ;
ident_sequence_opt: %empty | ident_sequence ;

ident_sequence: LPAREN idents RPAREN  { $$ = $2; } ;

idents:
    IDENT               { $$ = pa::list_of<std::string>($1); }
  | idents COMMA IDENT  { $$ = $1; $$.emplace_back($3); }
  ;

alter_actions:
    alter_action                      { $$.push_back(std::move(*$1)); }
  | alter_actions COMMA alter_action  { $$ = $1; $$.push_back(std::move(*$3)); }
  ;

alter_action:
    ADD column_opt column_def alter_pos                { $$ = pa::alter_action(pa::AddColumn{$3, $4}); }
  | ADD column_opt LPAREN column_def RPAREN alter_pos  { $$ = pa::alter_action(pa::AddColumn{$4, $6}); }
  | ADD index_type ident_opt LPAREN idents RPAREN      { $$ = pa::alter_action(pa::NoChange{}); }
  | DROP INDEX IDENT                                   { $$ = pa::alter_action(pa::NoChange{}); }
  | DROP column_opt IDENT drop_behavior_opt            { $$ = pa::alter_action(pa::DropColumn{$3}); }
  ;

alter_pos:
    %empty       { $$ = {ra::schema::Position::Kind::Last, {}}; }
  | AFTER IDENT  { $$ = {ra::schema::Position::Kind::After, std::string($2)}; }
  | FIRST        { $$ = {ra::schema::Position::Kind::First, {}}; }
  ;

column_opt: %empty | COLUMN ;
index_type: INDEX | FULLTEXT ;
drop_behavior_opt: %empty | CASCADE | RESTRICT ;

/* ---- Queries ---- */

// The compound parts are spelled out rather than optional, and ORDER BY and
// LIMIT come as one optional clause: fewer empty rules to reduce per query.
select_stmt:
    select_core ordering                 { $$ = pa::select_stmt($1, {}, $2); }
  | select_core compound_parts ordering  { $$ = pa::select_stmt($1, $2, $3); }
  ;

compound_parts:
    compound_op select_core                 { $$ = pa::add_part({}, $2); }
  | compound_parts compound_op select_core  { $$ = pa::add_part($1, $3); }
  ;

ordering:
    %empty                        {}
  | ORDER BY order_items          { $$ = pa::Ordering{$3, std::nullopt}; }
  | limit_t                       { $$ = pa::Ordering{{}, $1}; }
  | ORDER BY order_items limit_t  { $$ = pa::Ordering{$3, $4}; }
  ;

compound_op: UNION | UNION ALL | EXCEPT | INTERSECT ;

// DISTINCT and ALL are spelled out rather than optional: no empty rule to
// reduce per query.
select_core:
    SELECT columns FROM source join_sources where_opt grouping
      { $$ = pa::select_core($2, $4, $5, $6, $7); }
  | SELECT DISTINCT columns FROM source join_sources where_opt grouping
      { $$ = pa::select_core($3, $5, $6, $7, $8); }
  | SELECT ALL columns FROM source join_sources where_opt grouping
      { $$ = pa::select_core($3, $5, $6, $7, $8); }
  ;

// Each form of a result column, with its alias spelled out rather than
// optional, is spelled out in the list: no rule of its own to reduce per
// column.
columns:
    ASTERISK              { $$ = pa::list_of<syntax::ResultColumn>(syntax::All{}); }
  | IDENT DOT ASTERISK    { $$ = pa::list_of<syntax::ResultColumn>(syntax::AllOf{$1}); }
  | expr                  { $$ = pa::list_of<syntax::ResultColumn>(syntax::ExprColumn{$1, std::nullopt}); }
  | expr alias            { $$ = pa::list_of<syntax::ResultColumn>(syntax::ExprColumn{$1, $2}); }
  | columns COMMA ASTERISK            { $$ = $1; $$.push_back(syntax::All{}); }
  | columns COMMA IDENT DOT ASTERISK  { $$ = $1; $$.push_back(syntax::AllOf{$3}); }
  | columns COMMA expr                { $$ = $1; $$.push_back(syntax::ExprColumn{$3, std::nullopt}); }
  | columns COMMA expr alias          { $$ = $1; $$.push_back(syntax::ExprColumn{$3, $4}); }
  ;

alias:
    IDENT     { $$ = $1; }
  | AS IDENT  { $$ = $2; }
  ;

source:
    source1        { $$ = $1; }
  | source1 alias  { $$ = pa::with_alias($1, $2); }
  ;

source1:
    IDENT                       { $$ = pa::table_source($1); }
  | LPAREN select_core RPAREN   { $$ = pa::subquery_source($2); }
  ;

join_sources:
    %empty
      {}
  | join_sources qualified_join source join_cond
      { $$ = pa::add_join($1, $3, $4); }
  | join_sources CROSS JOIN source
      { $$ = pa::add_join($1, $4, syntax::Cross{}); }
  | join_sources NATURAL join_type1_opt join_type2_opt JOIN source
      { $$ = pa::add_join($1, $6, syntax::Natural{}); }
  ;

// The join types are spelled out rather than optional: no empty rules to
// reduce per join.
qualified_join: COMMA | JOIN | JOIN_TYPE1 JOIN | JOIN_TYPE2 JOIN | JOIN_TYPE1 JOIN_TYPE2 JOIN ;
join_type1_opt: %empty | JOIN_TYPE1 ;
join_type2_opt: %empty | JOIN_TYPE2 ;

join_cond:
    %empty                        { $$ = syntax::Default{}; }
  | ON expr                       { $$ = syntax::Search{$2}; }
  | USING LPAREN idents RPAREN    { $$ = syntax::Using{$3}; }
  ;

where_opt:
    %empty      { $$ = std::nullopt; }
  | WHERE expr  { $$ = $2; }
  ;

// GROUP BY and HAVING, each optional, as one clause: one empty rule to
// reduce per query rather than two.
grouping:
    %empty                      {}
  | GROUP BY exprs              { $$ = pa::Grouping{$3, std::nullopt}; }
  | HAVING expr                 { $$ = pa::Grouping{{}, $2}; }
  | GROUP BY exprs HAVING expr  { $$ = pa::Grouping{$3, $5}; }
  ;

order_opt:
    %empty               {}
  | ORDER BY order_items { $$ = $3; }
  ;

// The direction of each item is spelled out rather than optional: no rules
// of their own to reduce per item.
order_items:
    expr                          { $$ = pa::list_of<Expr>($1); }
  | expr ASC                      { $$ = pa::list_of<Expr>($1); }
  | expr DESC                     { $$ = pa::list_of<Expr>($1); }
  | order_items COMMA expr        { $$ = $1; $$.push_back($3); }
  | order_items COMMA expr ASC    { $$ = $1; $$.push_back($3); }
  | order_items COMMA expr DESC   { $$ = $1; $$.push_back($3); }
  ;

limit_t:
    LIMIT int_or_param                      { $$ = pa::limit($2, std::nullopt); }
  | LIMIT int_or_param COMMA int_or_param   { $$ = pa::limit($4, $2); }
  | LIMIT int_or_param OFFSET int_or_param  { $$ = pa::limit($2, $4); }
  ;

int_or_param:
    INTEGER  { $$ = $1; }
  | PARAM    { $$ = $1; }
  ;

/* ---- Data changes ---- */

insert_cmd: INSERT INTO | INSERT OR conflict_algo INTO | REPLACE INTO ;
update_cmd: UPDATE | UPDATE OR conflict_algo ;

update_sources:
    source                       { $$ = pa::add_source({}, $1); }
  | update_sources COMMA source  { $$ = pa::add_source($1, $3); }
  ;

update_limit_opt:
    %empty   {}
  | limit_t  { $$ = $1.params; }
  ;

set_columns:
    attr_name EQUAL expr                    { $$ = pa::add_assign({}, $1, $3); }
  | set_columns COMMA attr_name EQUAL expr  { $$ = pa::add_assign($1, $3, $5); }
  ;

/* ---- Expressions ---- */

// The most frequent operands, column names and placeholders, are spelled
// out in expr and between_low as well, and so is every binary operator:
// every rule reduced costs time.
primary:
    LPAREN expr RPAREN                                { $$ = syntax::nested($2); }
  | IDENT DOT IDENT DOT IDENT                         { $$ = syntax::column($5, $3); }
  | literal_value                                     { $$ = syntax::value($1); }
  | datetime_value                                    { $$ = syntax::value(sql::Type::Datetime); }
  | FUNCTION LPAREN func_params RPAREN                { $$ = pa::call($1, $3); }
  | LPAREN select_stmt RPAREN                         { $$ = pa::query_value($2); }
  | EXISTS LPAREN select_stmt RPAREN                  { $$ = pa::exists($3); }
  | CASE case_operand_opt case_branches else_opt END  { $$ = pa::case_of($2, $3, $4); }
  ;

// NOT EXISTS is a unary NOT before EXISTS: both drop the NOT.
expr:
    primary                                           { $$ = $1; }
  | IDENT                                             { $$ = syntax::column($1); }
  | IDENT DOT IDENT                                   { $$ = syntax::column($3, $1); }
  | PARAM                                             { $$ = pa::param($1); }
  | sign expr %prec UNARY                             { $$ = syntax::nested($2); }
  | NOT expr %prec AND                                { $$ = syntax::nested($2); }
  | expr CONCAT_OP expr                               { $$ = pa::binary(pa::text_op, $1, $3); }
  | expr PLUS expr %prec PLUS                     { $$ = pa::binary(pa::numeric_op, $1, $3); }
  | expr MINUS expr %prec PLUS                    { $$ = pa::binary(pa::numeric_op, $1, $3); }
  | expr ASTERISK expr %prec PLUS                 { $$ = pa::binary(pa::numeric_op, $1, $3); }
  | expr NUM_DIV_OP expr %prec PLUS               { $$ = pa::binary(pa::numeric_op, $1, $3); }
  | expr NUM_BINARY_OP expr %prec PLUS            { $$ = pa::binary(pa::numeric_op, $1, $3); }
  | expr between_op between_low AND expr %prec AND    { $$ = pa::between($1, $3, $5); }
  | expr AND expr                                     { $$ = pa::binary(pa::bool_op, $1, $3); }
  | expr OR expr                                      { $$ = pa::binary(pa::bool_op, $1, $3); }
  | expr EQUAL expr %prec EQUAL                   { $$ = pa::binary(pa::bool_op, $1, $3); }
  | expr NUM_EQ_OP expr %prec EQUAL               { $$ = pa::binary(pa::bool_op, $1, $3); }
  | expr NUM_CMP_OP expr %prec EQUAL              { $$ = pa::binary(pa::bool_op, $1, $3); }
  | expr EQUAL anyall expr %prec EQUAL            { $$ = pa::binary(pa::bool_op, $1, $4); }
  | expr NUM_EQ_OP anyall expr %prec EQUAL        { $$ = pa::binary(pa::bool_op, $1, $4); }
  | expr NUM_CMP_OP anyall expr %prec EQUAL       { $$ = pa::binary(pa::bool_op, $1, $4); }
  | expr like_op expr %prec EQUAL                     { $$ = pa::like($1, $3, std::nullopt); }
  | expr like_op expr ESCAPE expr %prec EQUAL         { $$ = pa::like($1, $3, $5); }
  | expr in_op LPAREN exprs RPAREN                    { $$ = pa::in_list($1, $4); }
  | expr in_op LPAREN select_stmt RPAREN              { $$ = pa::in_query($1, $4); }
  | expr IN IDENT                                     { $$ = pa::in_table($1, $3); }
  | expr TEST_NULL                                    { $$ = $1; }
  ;

// The lower bound of BETWEEN: the same forms without a top-level AND, so
// that the next AND is the BETWEEN's own while every other operator
// continues the bound. (With expr here, "b AND c" could also be read as the
// bound: a reduce/reduce conflict that precedence cannot settle.)
between_low:
    primary                                                { $$ = $1; }
  | IDENT                                                  { $$ = syntax::column($1); }
  | IDENT DOT IDENT                                        { $$ = syntax::column($3, $1); }
  | PARAM                                                  { $$ = pa::param($1); }
  | sign between_low %prec UNARY                           { $$ = syntax::nested($2); }
  | NOT between_low %prec AND                              { $$ = syntax::nested($2); }
  | between_low CONCAT_OP between_low                      { $$ = pa::binary(pa::text_op, $1, $3); }
  | between_low PLUS between_low %prec PLUS                  { $$ = pa::binary(pa::numeric_op, $1, $3); }
  | between_low MINUS between_low %prec PLUS                 { $$ = pa::binary(pa::numeric_op, $1, $3); }
  | between_low ASTERISK between_low %prec PLUS              { $$ = pa::binary(pa::numeric_op, $1, $3); }
  | between_low NUM_DIV_OP between_low %prec PLUS            { $$ = pa::binary(pa::numeric_op, $1, $3); }
  | between_low NUM_BINARY_OP between_low %prec PLUS         { $$ = pa::binary(pa::numeric_op, $1, $3); }
  | between_low between_op between_low AND between_low %prec AND
      { $$ = pa::between($1, $3, $5); }
  | between_low OR between_low                             { $$ = pa::binary(pa::bool_op, $1, $3); }
  | between_low EQUAL between_low %prec EQUAL                { $$ = pa::binary(pa::bool_op, $1, $3); }
  | between_low NUM_EQ_OP between_low %prec EQUAL            { $$ = pa::binary(pa::bool_op, $1, $3); }
  | between_low NUM_CMP_OP between_low %prec EQUAL           { $$ = pa::binary(pa::bool_op, $1, $3); }
  | between_low EQUAL anyall between_low %prec EQUAL         { $$ = pa::binary(pa::bool_op, $1, $4); }
  | between_low NUM_EQ_OP anyall between_low %prec EQUAL     { $$ = pa::binary(pa::bool_op, $1, $4); }
  | between_low NUM_CMP_OP anyall between_low %prec EQUAL    { $$ = pa::binary(pa::bool_op, $1, $4); }
  | between_low like_op between_low %prec EQUAL            { $$ = pa::like($1, $3, std::nullopt); }
  | between_low like_op between_low ESCAPE between_low %prec EQUAL
      { $$ = pa::like($1, $3, $5); }
  | between_low in_op LPAREN exprs RPAREN                  { $$ = pa::in_list($1, $4); }
  | between_low in_op LPAREN select_stmt RPAREN            { $$ = pa::in_query($1, $4); }
  | between_low IN IDENT                                   { $$ = pa::in_table($1, $3); }
  | between_low TEST_NULL                                  { $$ = $1; }
  ;

attr_name:
    IDENT                      { $$ = syntax::column($1); }
  | IDENT DOT IDENT            { $$ = syntax::column($3, $1); }
  | IDENT DOT IDENT DOT IDENT  { $$ = syntax::column($5, $3); }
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
    %empty    {}
  | ASTERISK  {}
  | exprs     { $$ = $1; }
  ;

exprs:
    expr              { $$ = pa::list_of<Expr>($1); }
  | exprs COMMA expr  { $$ = $1; $$.push_back($3); }
  ;

sign: PLUS | MINUS | TILDE | EXCL ;

anyall: ANY | SOME | ALL ;
like_op: LIKE | LIKE_OP | NOT LIKE | NOT LIKE_OP ;
between_op: BETWEEN | NOT BETWEEN ;
in_op: IN | NOT IN ;

case_operand_opt:
    %empty  { $$ = std::nullopt; }
  | expr    { $$ = $1; }
  ;

case_branches:
    case_branch                { $$.push_back($1); }
  | case_branches case_branch  { $$ = $1; $$.push_back($2); }
  ;

case_branch: WHEN expr THEN expr  { $$ = pa::CaseBranch{$2, $4}; } ;

else_opt:
    %empty     { $$ = std::nullopt; }
  | ELSE expr  { $$ = $2; }
  ;

%%

void sql_parser::parser::error(const std::string&) { throw Error(); }
