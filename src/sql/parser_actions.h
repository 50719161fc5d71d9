// What the grammar's actions call: one function per recognised construct,
// building statement results, query values and expression trees, and keeping
// the table registry up to date.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "driver/parser.h"
#include "schema/ra.h"
#include "schema/syntax.h"

namespace parser_actions {

using Result = ::parser::ParseResult;
using syntax::Expr;

// ---- Values of the grammar's rules ---------------------------------------------

// One SELECT ... FROM ... block.
struct Core {
  ra::Schema schema;
  sql::Params params;
  syntax::Sources sources;
  bool single_row = false;
};

// LIMIT's placeholders and whether it allows exactly one row.
struct Limit {
  sql::Params params;
  bool one_row = false;
};

// A LIMIT or OFFSET argument: a placeholder, or an integer literal.
struct IntOrParam {
  std::optional<sql::ParamId> param;
  std::uint64_t value = 0;
};

struct AddColumn {
  ra::Attr attr;
  ra::schema::Position pos;
};
struct DropColumn {
  std::string name;
};
struct NoChange {};
using AlterAction = std::variant<NoChange, AddColumn, DropColumn>;

struct CaseBranch {
  Expr when;
  Expr then;
};

// ---- Statements ------------------------------------------------------------------

// Registers the table; "table NAME already exists" when the name is taken.
Result create_table(std::string name, ra::Schema schema);
// Keeps a registered definition of that name in place.
Result create_table_if_not_exists(std::string name, ra::Schema schema);
// CREATE TABLE/VIEW name AS query: registers the query's schema.
Result create_as(std::string name, Result query);
// Checks that the columns are in the table, exactly once each.
Result create_index(std::string index, const std::string& table,
                    const std::vector<std::string>& columns);
// "no such table NAME" when it is not registered.
Result drop_table(std::string name);
// Leaves the registry alone when nothing of that name is registered.
Result drop_table_if_exists(std::string name);
// Applies the actions in order; a failing one leaves the earlier ones done.
Result alter_table(std::string name, const std::vector<AlterAction>& actions);

// INSERT ... VALUES, with or without a value list.
Result insert_values(std::string table, const std::optional<std::vector<std::string>>& columns,
                     std::optional<std::vector<Expr>> values);
Result insert_select(std::string table, const std::optional<std::vector<std::string>>& columns,
                     Result query);
Result insert_set(std::string table, const std::vector<syntax::Assign>& assigns);
Result update_table(std::string table, const std::vector<syntax::Assign>& assigns,
                    const std::optional<Expr>& where, const std::vector<Expr>& order,
                    sql::Params limit);
Result update_sources(std::vector<syntax::Source> sources,
                      const std::vector<syntax::Assign>& assigns, const std::optional<Expr>& where);
Result delete_from(std::string table, const std::optional<Expr>& where);

// ---- Queries -------------------------------------------------------------------------

Core select_core(const std::vector<syntax::ResultColumn>& columns, syntax::Source first,
                 std::vector<syntax::Join> joins, const std::optional<Expr>& where,
                 const std::vector<Expr>& group, const std::optional<Expr>& having);
// A whole query: the core, its compound parts, ORDER BY and LIMIT.
Result select_stmt(Core first, const std::vector<Core>& parts, const std::vector<Expr>& order,
                   std::optional<Limit> limit);
Limit limit(const IntOrParam& count, const IntOrParam& offset);
// The registered table; "no such table NAME" when absent.
syntax::Source table_source(const std::string& name);
syntax::Source subquery_source(Core core);
syntax::Source with_alias(syntax::Source s, std::optional<std::string> alias);

// ---- Expressions ------------------------------------------------------------------------

Expr binary(syntax::Descriptor fn, Expr a, Expr b);
Expr between(Expr a, Expr low, Expr high);
Expr like(Expr a, Expr pattern, std::optional<Expr> escape);
Expr in_list(Expr a, std::vector<Expr> list);
// a IN (query): the query must have one column.
Expr in_query(Expr a, Result query);
// a IN table: checks that the table is registered; the value is a itself.
Expr in_table(Expr a, const std::string& table);
// (query) as a value: one column, whose type the node takes.
Expr query_value(Result query);
Expr exists(Result query);
Expr case_of(std::optional<Expr> operand, std::vector<CaseBranch> branches,
             std::optional<Expr> otherwise);
Expr call(syntax::Descriptor fn, std::vector<Expr> args);

extern const syntax::Descriptor text_op;     // concatenation
extern const syntax::Descriptor numeric_op;  // arithmetic
extern const syntax::Descriptor bool_op;     // AND, OR, comparisons

// ---- Table definitions -----------------------------------------------------------------

// The end of a column list: turns the lexer back to normal mode and keeps
// the columns, dropping the table constraints.
ra::Schema finish_column_list(std::vector<std::optional<ra::Attr>> items);
// The current schema of the registered table.
ra::Schema table_like(const std::string& name);

}  // namespace parser_actions
