// Runs the loans statements (RETURNING, upserts, multi-row VALUES) through
// the generated header and the shipped SQLite traits against an in-memory
// database and checks the rows they return and leave.
#include <tamzo/sqlite.h>

#include "checks.h"
#include "loans.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace {

using traits = tamzo_sqlite::traits;
using Int = traits::Int;
using Text = traits::Text;
using member = std::tuple<Int, Text, Text, Int>;
using loan = std::tuple<Int, Text, Text>;

// Rows are kept in the order the statement delivers them, so the comparison in check also covers
// that order.
std::vector<member> members(loans<traits>& q) {
  std::vector<member> rows;
  q.members([&](auto id, auto email, auto name, auto visits) { rows.emplace_back(id, email, name, visits); });
  return rows;
}

std::vector<loan> loans_of(loans<traits>& q, Int who) {
  std::vector<loan> rows;
  q.loans_of(who, [&](auto id, auto title, auto due) { rows.emplace_back(id, title, due); });
  return rows;
}

// The steps build on one another and need empty tables: the expected ids count up from 1 in the
// order of the calls, and later steps read rows that earlier ones left.
void check(loans<traits>& q, e2e::checks& c) {
  std::vector<std::tuple<Int, Int>> signed_up;
  // Shared by both sign_up calls, so signed_up gathers one row from each and a single comparison
  // covers them.
  auto collect = [&](Int id, Int visits) { signed_up.emplace_back(id, visits); };
  q.sign_up("ada@example.org", "Ada", collect);
  q.sign_up("bob@example.org", "Bob", collect);
  // The braced list takes no part in deducing T, so expect_eq takes its type from signed_up alone.
  c.expect_eq(signed_up, {{1, 0}, {2, 0}}, "INSERT ... RETURNING gives the new id and the default");

  std::vector<std::tuple<Int, Text, Int>> visited;
  auto collect_visit = [&](auto id, auto name, auto visits) { visited.emplace_back(id, name, visits); };
  // Ada's address is known, so her row keeps id 1, takes the new name and goes from 0 visits to 1.
  // Cy's address is new and gets id 3, with visits starting at 1.
  q.visit("ada@example.org", "Ada L.", collect_visit);
  q.visit("cy@example.org", "Cy", collect_visit);
  c.expect_eq(visited, {{1, "Ada L.", 1}, {3, "Cy", 1}},
              "the upsert updates the known address from excluded and inserts the new one");

  // Bob's address is taken, so this call changes nothing and the name stays "Bob", not "Robert".
  // Dee is new and becomes id 4.
  q.sign_up_once("bob@example.org", "Robert");
  q.sign_up_once("dee@example.org", "Dee");
  c.expect_eq(members(q),
              {{1, "ada@example.org", "Ada L.", 1},
               {2, "bob@example.org", "Bob", 0},
               {3, "cy@example.org", "Cy", 1},
               {4, "dee@example.org", "Dee", 0}},
              "the members after the upserts");

  // The member and the titles are passed in; the two due dates, 2025-03-01 and 2025-03-15, come
  // from the statement itself.
  q.lend_two(1, "Dune", "Emma");
  c.expect_eq(loans_of(q, 1), {{1, "Dune", "2025-03-01"}, {2, "Emma", "2025-03-15"}},
              "a two-row VALUES inserts both rows, @member bound in each");

  std::vector<loan> extended;
  q.extend("2025-04-01", 1, [&](auto id, auto title, auto due) { extended.emplace_back(id, title, due); });
  // Tuples compare by their first element first, so this orders the rows by loan id.
  std::sort(extended.begin(), extended.end());  // SQLite returns them in no set order
  c.expect_eq(extended, {{1, "Dune", "2025-04-01"}, {2, "Emma", "2025-04-01"}},
              "UPDATE ... RETURNING gives every changed row, new values");

  std::vector<Text> returned;
  auto collect_title = [&](const Text& title) { returned.push_back(title); };
  // The argument is a loan id, and the result says whether a row came back. The second call finds
  // loan 1 gone and never runs collect_title, which is why returned holds a single "Dune".
  c.expect_eq(q.give_back(1, collect_title), true, "DELETE ... RETURNING of an existing loan gives a row");
  c.expect_eq(q.give_back(1, collect_title), false, "DELETE ... RETURNING of a deleted loan gives none");
  c.expect_eq(returned, {"Dune"}, "DELETE ... RETURNING gives the deleted row");
  c.expect_eq(loans_of(q, 1), {{2, "Emma", "2025-04-01"}}, "the deleted loan is gone");
}

// ---- The runtime: changes(), last_insert_rowid() and transactions, over a
// database of their own.

void check_changes(e2e::checks& c) {
  // Each ":memory:" connection is a separate database, so the keys here start at 1 again and the
  // counters start untouched by the statements in check.
  tamzo_sqlite::database db(":memory:");
  loans<traits> q(db);
  q.create_member();
  q.create_loan();

  // Both arguments must have the same type for T to be deduced, hence the explicit std::int64_t
  // instead of a plain 0.
  c.expect_eq(db.last_insert_rowid(), std::int64_t{0}, "last_insert_rowid() before any insert");
  q.sign_up_once("ada@example.org", "Ada");
  q.sign_up_once("bob@example.org", "Bob");
  c.expect_eq(db.changes(), std::int64_t{1}, "changes() after an insert");
  c.expect_eq(db.last_insert_rowid(), std::int64_t{2}, "last_insert_rowid() gives the new key");
  // The address already exists, so the insert is skipped: changes() drops to 0 while
  // last_insert_rowid() still reports Bob's key, 2.
  q.sign_up_once("ada@example.org", "Ada again");
  c.expect_eq(db.changes(), std::int64_t{0}, "changes() after an insert that DO NOTHING skipped");
  c.expect_eq(db.last_insert_rowid(), std::int64_t{2}, "last_insert_rowid() without an insert");

  // Member 2 gets loans 1 and 2, then member 1 gets loans 3 and 4. changes() covers just the
  // latest statement, so it gives 2 and not 4, and the last key is 4.
  q.lend_two(2, "Dune", "Emma");
  q.lend_two(1, "Ubik", "Kim");
  c.expect_eq(db.changes(), std::int64_t{2}, "changes() after a two-row insert");
  c.expect_eq(db.last_insert_rowid(), std::int64_t{4}, "last_insert_rowid() gives the last key");
  // Two of the four loans belong to member 1, so 2 also shows that member 2's loans were left
  // alone. The callback accepts a row of any shape and ignores it.
  q.extend("2025-04-01", 1, [](auto&&...) {});
  c.expect_eq(db.changes(), std::int64_t{2}, "changes() after UPDATE ... RETURNING");
}

void check_transactions(e2e::checks& c) {
  tamzo_sqlite::database db(":memory:");
  loans<traits> q(db);
  q.create_member();
  q.create_loan();
  q.sign_up_once("ada@example.org", "Ada");

  // lend_two succeeds, then sign_up throws before commit() is reached, and unwinding destroys t,
  // which rolls the loans back. If sign_up did not throw, commit() would keep both loans and the
  // check below would fail.
  try {
    tamzo_sqlite::transaction t(db);
    q.lend_two(1, "Dune", "Emma");
    q.sign_up("ada@example.org", "Ada", [](auto&&...) {});  // a UNIQUE constraint fails
    t.commit();
  } catch (const tamzo_sqlite::error&) {
  }
  c.expect_eq(loans_of(q, 1), {}, "an exception before commit() rolls the transaction back");

  {
    // The rollback also undid the use of the keys, so these loans are numbered 1 and 2 again.
    tamzo_sqlite::transaction t(db);
    q.lend_two(1, "Ubik", "Kim");
    // The refused inner transaction leaves the outer one open, so the commit() below still has
    // Ubik and Kim to keep.
    c.expect_error([&] { tamzo_sqlite::transaction inner(db); }, "cannot begin transaction",
                   "transactions do not nest");
    t.commit();
  }
  c.expect_eq(loans_of(q, 1), {{1, "Ubik", "2025-03-01"}, {2, "Kim", "2025-03-15"}},
              "commit() keeps the transaction's rows");

  {
    // Loan 1 is deleted inside the scope, and the destructor of t brings it back with no exception
    // involved, so both loans are counted afterwards.
    tamzo_sqlite::transaction t(db);
    q.give_back(1, [](auto&&...) {});
  }
  c.expect_eq(loans_of(q, 1).size(), std::size_t{2}, "a scope left without commit() rolls back");
}

// Result types: avg, max and sum over a REAL column, max over TEXT and
// DATETIME columns, REAL arithmetic and its Float placeholder, and a column
// without a type holding a text and a number. Floats are compared to four
// places.
void check_result_types(loans<traits>& q, e2e::checks& c) {
  // Turns a Float into text with four decimals, so that the tuples can be compared exactly as
  // strings.
  auto fixed = [](traits::Float x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", x);
    return Text(text);
  };
  q.create_fine();
  q.charge_three("two weeks");
  std::vector<std::tuple<Text, Text, Text, Text, traits::Datetime>> stats;
  q.fine_stats([&](auto mean, auto highest, auto total, auto last_reason, auto latest) {
    stats.emplace_back(fixed(mean), fixed(highest), fixed(total), last_reason, latest);
  });
  // The mean agrees with the total: 4.5 over three fines is 1.5.
  c.expect_eq(stats, {{"1.5000", "2.5000", "4.5000", "lost card", "2024-06-01 12:30:00"}},
              "avg, max and sum of a REAL column are Floats; max of TEXT is a text, of DATETIME a time");
  auto over = [&](traits::Float least) {
    std::vector<std::tuple<Int, Text, traits::Any>> rows;
    q.fines_over(least, [&](auto id, auto with_fee, auto note) { rows.emplace_back(id, fixed(with_fee), note); });
    return rows;
  };
  // All three values with the fee exceed 1.0, the lowest being 1.125. The note of fine 3 reads as
  // the text "42" through Any.
  c.expect_eq(over(1.0), {{1, "1.8750", "torn page"}, {2, "3.7500", "two weeks"}, {3, "1.1250", "42"}},
              "REAL arithmetic is a Float; a column without a type reads a text and a number");
  // 1.9 lies just above 1.875, so fine 1 drops out. Were the placeholder cut down to the integer
  // 1, all three fines would come back.
  c.expect_eq(over(1.9), {{2, "3.7500", "two weeks"}}, "the placeholder compared with REAL arithmetic is a Float");
}

}  // namespace

int main() {
  e2e::checks c;
  // The tables must exist before check runs. check_changes and check_transactions open their own
  // databases, so they do not disturb q's rows, and check_result_types adds a table of its own to
  // this one.
  return c.run([&](tamzo_sqlite::database& db) {
    loans<traits> q(db);
    q.create_member();
    q.create_loan();
    check(q, c);
    check_changes(c);
    check_transactions(c);
    check_result_types(q, c);
  });
}
