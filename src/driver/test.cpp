/*
 * Checks how SQL statements are parsed: each group feeds statements to one session and compares
 * the resulting schema, parameters and kind with expected values. A check that fails throws,
 * run_group turns the exception into a Report, and run_suite prints a mark per group, then the
 * details and the verdict. The groups share the session's tables and depend on their order: simple
 * creates test, multi_table_update adds test2, and gotchas reads both. Moving or removing a group
 * can therefore break those after it.
 */
#include "driver/test.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "schema/ra.h"
#include "schema/render.h"

namespace test {

namespace {

using sql::Type;

// ---- The runner ---------------------------------------------------------------

// A failed check: the group stops there and reports `message`.
struct CheckFailed {
  std::string message;
};
// The group ends as a to-do item.
struct Todo {
  std::string message;
};

struct Group {
  std::string name;
  std::function<void()> run;
};

// The numeric values index counts, marks and kinds in run_suite, so a new or reordered outcome
// needs the same change in those three arrays.
enum class Outcome { Success, Failure, Error, Todo };

// The defaults describe a success, which is what run_group returns with an empty initializer.
struct Report {
  Outcome outcome = Outcome::Success;
  std::string message;
};

// The first throw ends the group, so its later checks don't run and at most one problem is
// reported per group. Exceptions of types not listed here pass through and end the whole suite.
Report run_group(const Group& g) {
  try {
    g.run();
    return {};
  } catch (const CheckFailed& f) {
    return {Outcome::Failure, f.message};
  } catch (const Todo& t) {
    return {Outcome::Todo, t.message};
  } catch (const error::OutputFailure&) {
    // Handlers are tried in order, so this one must stay ahead of the error::Exception handler to
    // be sure of getting the exception first.
    throw;  // the run's failure, not the group's
  } catch (const error::Exception& e) {
    return {Outcome::Error, e.description()};
  }
}

// Progress marks, a block per group that did not succeed, the count and the
// verdict, in the manner of the usual xUnit runners.
void run_suite(const std::string& suite, const std::vector<Group>& groups) {
  auto start = std::chrono::steady_clock::now();
  std::vector<std::pair<std::string, Report>> unsuccessful;
  int counts[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < groups.size(); ++i) {
    Report r = run_group(groups[i]);
    static constexpr char marks[] = {'.', 'F', 'E', 'T'};
    // The view is given length 1 because marks is a plain array of characters with no terminator.
    gen::to_stdout({&marks[static_cast<int>(r.outcome)], 1});
    // Flushing after each mark shows progress while the next group is still running.
    gen::flush_stdout();
    ++counts[static_cast<int>(r.outcome)];
    // The path joins suite, zero-based index and group name, as in "main:2:gotchas".
    if (r.outcome != Outcome::Success)
      unsuccessful.emplace_back(suite + ":" + std::to_string(i) + ":" + groups[i].name, r);
  }
  // The leading line feed ends the row of progress marks.
  std::string text = "\n";
  static constexpr const char* kinds[] = {"", "Failure", "Error", "Todo"};
  for (const auto& [path, r] : unsuccessful)
    text += std::string(78, '=') + "\n" + kinds[static_cast<int>(r.outcome)] + ": " + path +
            ".\n\n" + r.message + "\n" + std::string(78, '-') + "\n";
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  char seconds_text[32];
  std::snprintf(seconds_text, sizeof seconds_text, "%.2f", seconds);
  text += "Ran: " + std::to_string(groups.size()) + " tests in: " + seconds_text + " seconds.\n";
  if (unsuccessful.empty()) {
    text += "OK\n";
  } else {
    auto count = [&](Outcome o) { return std::to_string(counts[static_cast<int>(o)]); };
    text += "FAILED: Cases: " + std::to_string(groups.size()) +
            " Tried: " + std::to_string(groups.size()) + " Errors: " + count(Outcome::Error) +
            " Failures: " + count(Outcome::Failure) + " Skip:0 Todo:" + count(Outcome::Todo) + "\n";
  }
  gen::to_stdout(text);
  gen::flush_stdout();
}

// ---- The checking operations ----------------------------------------------------

struct Col {
  std::string name;
  Type type;
};
// An expected parameter; a name without a value stands for an anonymous "?".
struct Par {
  std::optional<std::string> name;
  Type type;
};

// Callers build both texts before the call, so they are rendered even when the check passes.
void expect_equal(bool same, const std::string& message, const std::string& expected,
                  const std::string& actual) {
  if (!same) throw CheckFailed{message + "\nexpected: " + expected + " but got: " + actual};
}

// Names and types equal at every place, and every range non-empty.
bool cmp_params(const std::vector<Par>& expected, const sql::Params& actual) {
  // Comparing the sizes first keeps actual[i] within bounds in the loop below.
  if (expected.size() != actual.size()) return false;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const sql::Param& a = actual[i];
    if (expected[i].name != a.id.name || expected[i].type != a.type || a.id.pos.end <= a.id.pos.start)
      return false;
  }
  return true;
}

// The "_" fills the place of the source range, which Par doesn't hold: cmp_params only requires
// that range to be non-empty.
std::string expected_params_to_string(const std::vector<Par>& ps) {
  std::vector<std::string> items;
  for (const Par& p : ps)
    items.push_back("((" + render::option_text(p.name) + ", _), " +
                    std::string(sql::to_string(p.type)) + ")");
  return render::list(items);
}

// Parses one statement and compares schema, then parameters, then kind, stopping at the first
// mismatch. A parse without a result is a Failure, while an error::Exception leaving the parser is
// reported by run_group as an Error. The SQL itself labels a mismatch unless a message is given.
void tt(tamzo::Session& session, const std::string& sql, const std::vector<Col>& schema, const std::vector<Par>& params,
        const std::optional<stmt::Kind>& kind = std::nullopt,
        const std::optional<std::string>& message = std::nullopt) {
  std::optional<stmt::Statement> s = session.parse_one(sql, {});
  if (!s) throw CheckFailed{"Failed to parse"};
  const std::string& msg = message ? *message : sql;
  ra::Schema expected;
  for (const Col& c : schema) expected.push_back(ra::attr(c.name, c.type));
  expect_equal(expected == s->schema, msg, ra::schema::to_string(expected),
               ra::schema::to_string(s->schema));
  expect_equal(cmp_params(params, s->params), msg, expected_params_to_string(params),
               stmt::params_to_string(s->params));
  // The kind is compared only where the caller names one, so most cases leave it unchecked.
  if (kind)
    expect_equal(*kind == s->kind, msg, stmt::kind_to_string(*kind), stmt::kind_to_string(s->kind));
}

// Passes when parsing throws an error::Exception; which error it was is not examined, so a
// statement rejected for another reason passes as well.
void wrong(tamzo::Session& session, const std::string& sql) {
  try {
    session.parse_one_exn(sql, {});
  } catch (const error::Exception&) {
    return;
  }
  throw CheckFailed{"Expected error in : " + sql};
}

std::string int_list(const std::vector<int>& xs) {
  std::vector<std::string> items;
  for (int x : xs) items.push_back(std::to_string(x));
  return render::list(items);
}

// ---- The suite -------------------------------------------------------------------

const Type Int = Type::Int, Text = Type::Text, Any = Type::Any;

void simple(tamzo::Session& s) {
  tt(s, "CREATE TABLE test (id INT, str TEXT, name TEXT)", {}, {});
  tt(s, "SELECT str FROM test WHERE id=?", {{"str", Text}}, {{{}, Int}});
  // Parameters are expected in the order of the text, so the "?" of the outer select comes before
  // @id of the subquery.
  tt(s, "SELECT x,y+? AS z FROM (SELECT id AS y,CONCAT(str,name) AS x FROM test WHERE id=@id*2) "
     "ORDER BY x,x+z LIMIT @lim",
     {{"x", Text}, {"z", Int}}, {{{}, Int}, {"id", Int}, {"lim", Int}});
  tt(s, "select test.name,other.name as other_name from test, test as other where "
     "test.id=other.id + @delta",
     {{"name", Text}, {"other_name", Text}}, {{"delta", Int}});
  // A name used twice is expected twice, one entry per occurrence, rather than merged.
  tt(s, "select test.name from test where test.id + @x = ? or test.id - @x = ?", {{"name", Text}},
     {{"x", Int}, {{}, Int}, {"x", Int}, {{}, Int}});
  // Without a value list, one parameter per target column is expected, with that column's name and
  // type.
  tt(s, "insert into test values", {}, {{"id", Int}, {"str", Text}, {"name", Text}});
  tt(s, "insert into test (str,name) values", {}, {{"str", Text}, {"name", Text}});
  tt(s, "insert into test values (2,'hello' || ' world',@name)", {}, {{"name", Text}});
  tt(s, "insert or replace into test values (2,?,?)", {}, {{{}, Text}, {{}, Text}});
  tt(s, "replace into test values (2,?,?)", {}, {{{}, Text}, {{}, Text}});
  tt(s, "select str, case when id > @id then name when id < @id then 'qqq' else @def end as q from test",
     {{"str", Text}, {"q", Any}}, {{"id", Int}, {"id", Int}, {"def", Any}});
  // The number of values must match the columns: here two for three, and in the next case three
  // for two.
  wrong(s, "insert into test values (1,2)");
  wrong(s, "insert into test (str,name) values (1,'str','name')");
  tt(s, "select str from test where id>=@id and id-@x<@id", {{"str", Text}},
     {{"id", Int}, {"x", Int}, {"id", Int}});
}

void multi_table_update(tamzo::Session& s) {
  tt(s, "CREATE TABLE test2 (id INT, str TEXT)", {}, {});
  tt(s, "update test, (select * from test2) as x set str = x.str where test.id=x.id", {}, {});
  tt(s, "update test, (select * from test2) as x set name = x.str where test.id=x.id", {}, {});
  tt(s, "update test, (select * from test2) as x set test.str = x.str where test.id=x.id", {}, {});
  // Both must be rejected: x comes from test2, which has no name column, and the bare str in the
  // second value fits test as well as x.
  wrong(s, "update test, (select * from test2) as x set test.name = x.name where test.id=x.id");
  wrong(s, "update test, (select * from test2) as x set test.str = str where test.id=x.id");
}

// The to-do is reached only if the first check passes; otherwise the group counts as a failure or
// an error.
void gotchas(tamzo::Session& s) {
  tt(s, "SELECT id FROM test WHERE str IN ( SELECT str FROM test2 )", {{"id", Int}}, {});
  // Row values are not part of the grammar yet; the case after this point,
  // "SELECT id FROM test WHERE (id, str) IN ( SELECT id, str FROM test2)",
  // waits for them.
  throw Todo{"tuples"};
}

// The flag in stmt::Select is expected to be true for max with one argument, an aggregate over all
// rows, and for limit 1. With two arguments max works row by row, so it stays false, also under
// limit 2.
void single_row_select(tamzo::Session& s) {
  tt(s, "CREATE TABLE test4 (x INT, y INT)", {}, {});
  tt(s, "select max(*) from test4", {{"", Int}}, {}, stmt::Select{true});
  tt(s, "select max(x) as q from test4", {{"q", Int}}, {}, stmt::Select{true});
  tt(s, "select max(x,y) from test4", {{"", Int}}, {}, stmt::Select{false});
  tt(s, "select max(x,y) from test4 limit 1", {{"", Int}}, {}, stmt::Select{true});
  tt(s, "select max(x,y) from test4 limit 2", {{"", Int}}, {}, stmt::Select{false});
}

void join_result_columns(tamzo::Session& s) {
  // Later groups must not count on test, test2 or test4 once the tables are reset here.
  s.tables().reset();
  auto ints = [](std::initializer_list<const char*> names) {
    std::vector<Col> cols;
    for (const char* n : names) cols.push_back({n, Int});
    return cols;
  };
  tt(s, "CREATE TABLE t1 (i INT, j INT)", {}, {});
  tt(s, "CREATE TABLE t2 (k INT, j INT)", {}, {});
  // With ON, both j columns stay in table order. NATURAL and USING below merge them into one that
  // comes first, followed by the rest of t1 and then of t2: j, i, k.
  tt(s, "SELECT * FROM t1 JOIN t2 ON i=t1.j", ints({"i", "j", "k", "j"}), {});
  tt(s, "SELECT * FROM t1 NATURAL JOIN t2", ints({"j", "i", "k"}), {}, std::nullopt, "NATURAL JOIN");
  tt(s, "SELECT * FROM t1 JOIN t2 USING (j)", ints({"j", "i", "k"}), {}, std::nullopt, "JOIN USING");
  tt(s, "SELECT * FROM t1 NATURAL JOIN t2 WHERE j > @x", ints({"j", "i", "k"}), {{"x", Int}},
     std::nullopt, "NATURAL JOIN with common column in WHERE");
  // The qualified t2.j must still resolve although the result holds a single merged j.
  tt(s, "SELECT * FROM t1 NATURAL JOIN t2 WHERE t2.j > @x", ints({"j", "i", "k"}), {{"x", Int}},
     std::nullopt, "NATURAL JOIN with common column qualified in WHERE");
}

// Tests the column merge of natural joins on plain integers. Shared values come first in the order
// of a, then the rest of a, then the rest of b with its duplicates: {1,2,3,4} and {5,4,3,7,5,7}
// give 3,4, then 1,2, then 5,7,5,7.
void misc() {
  struct Case {
    std::vector<int> a, b, result;
  };
  const Case cases[] = {
      {{1, 2, 3, 4}, {1, 2, 5, 6}, {1, 2, 3, 4, 5, 6}},
      {{1, 2, 3, 4}, {4, 3, 2, 1}, {1, 2, 3, 4}},
      {{1, 2, 3, 4}, {5, 4, 3, 7, 5, 7}, {3, 4, 1, 2, 5, 7, 5, 7}},
      {{1, 2, 3, 4}, {5, 2, 2}, {2, 1, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    std::vector<int> got = ra::schema::natural_(c.a, c.b);
    expect_equal(got == c.result, "natural'", int_list(c.result), int_list(got));
  }
}

}  // namespace

// The lambdas hold the session by reference, which is enough because run_suite calls them before
// it returns.
void run(tamzo::Session& s) {
  run_suite("main", {
                        {"simple", [&] { simple(s); }},
                        {"multi-table UPDATE", [&] { multi_table_update(s); }},
                        {"gotchas", [&] { gotchas(s); }},
                        {"single-row SELECT", [&] { single_row_select(s); }},
                        {"JOIN result columns", [&] { join_result_columns(s); }},
                        {"misc", misc},
                    });
}

}  // namespace test
