// Runs the shop statements through the generated header and the shipped
// SQLite traits against an in-memory database and checks the rows.
#include <tamzo/sqlite.h>

#include "checks.h"
#include "shop.h"
#include "shop_named.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using traits = tamzo_sqlite::traits;
using Int = traits::Int;
using Text = traits::Text;

// Tables come before the index, the view and the rows that need them. Customers and purchases are
// given no id, so they are numbered 1 to 3 in the order added, and the checks rely on those
// numbers.
void fill(shop<traits>& q) {
  q.create_customer();
  q.create_product();
  q.create_purchase();
  q.create_line();
  q.create_index_purchase_by_customer();
  q.create_stock_value();

  q.add_customer("Ada", "ada@example.org", true, "2024-01-05 10:00:00");
  q.add_customer("Bob", "bob@example.org", false, "2024-02-10 09:30:00");
  q.add_customer("Cy", "cy@example.org", false, "2024-03-01 12:00:00");

  q.add_product(1, "Teapot", 2500, 1.25, 10);
  q.add_product(2, "Cup", 800, 0.25, 0);
  q.add_product(3, "Kettle", 4000, 1.5, 0);
  q.add_product(4, "Spoon", 150, 0.0625, 100);

  q.add_purchase(1, "2024-04-01 08:00:00", "first");
  q.add_purchase(2, "2024-04-02 09:00:00", "gift");
  q.add_purchase(1, "2024-05-01 10:00:00", "again");

  // The arguments are purchase, product and quantity. Purchase 1 thus holds 2 teapots for 5000 and
  // 4 cups for 3200, and purchase 3 holds 10 spoons for 1500.
  q.add_line(1, 1, 2);
  q.add_line(1, 2, 4);
  q.add_line(2, 2, 1);
  q.add_line(3, 4, 10);

  // Raises the Cup's stock from 0 to 5, which leaves the Kettle as the one product with neither
  // stock nor lines.
  q.restock(5, 2);
  // Replaces the note "gift" of purchase 2 with a text full of quotes and backslashes, which
  // check_queries reads back.
  q.mark_urgent(2);
}

// Expects the rows exactly as fill left them, and changes them from drop_unsold on, so the reading
// checks have to come first.
void check_queries(shop<traits>& q, e2e::checks& c) {
  std::vector<std::tuple<Int, Text, bool, Text>> customers;
  auto collect_customer = [&](auto id, auto name, auto vip, auto joined) {
    customers.emplace_back(id, name, vip, joined);
  };
  c.expect_eq(q.find_customer("bob@example.org", collect_customer), true, "find_customer finds Bob");
  c.expect_eq(customers, {{2, "Bob", false, "2024-02-10 09:30:00"}}, "find_customer row");
  c.expect_eq(q.find_customer("nobody@example.org", collect_customer), false,
              "find_customer of an unknown address gives no row");

  // Starting at -1 makes the check fail if the callback never runs.
  Int count = -1;
  q.customer_count([&](Int n) { count = n; });
  c.expect_eq(count, Int{3}, "customer_count");

  std::vector<std::tuple<Int, Text, Int, double>> page;
  // The arguments are limit and offset. By title the products are Cup, Kettle, Spoon and Teapot,
  // so skipping one and taking two gives Kettle and Spoon.
  q.products_page(2, 1, [&](auto id, auto title, auto price, auto weight) {
    page.emplace_back(id, title, price, weight);
  });
  c.expect_eq(page, {{3, "Kettle", 4000, 1.5}, {4, "Spoon", 150, 0.0625}}, "products_page LIMIT 2 OFFSET 1");

  std::vector<Int> near;
  q.products_near(850, [&](Int id, const Text&) { near.push_back(id); });
  c.expect_eq(near, {2}, "products_near binds @price at both places");

  std::vector<std::tuple<Int, Text, Text>> purchases;
  auto collect_purchase = [&](auto id, auto placed, auto note) {
    purchases.emplace_back(id, placed, note);
  };
  q.purchases_since(1, "2024-04-15 00:00:00", collect_purchase);
  c.expect_eq(purchases, {{3, "2024-05-01 10:00:00", "again"}}, "purchases_since");
  // The collector appends, so the row from the previous call has to go before the list is compared
  // again.
  purchases.clear();
  q.purchases_since(2, "2000-01-01 00:00:00", collect_purchase);
  c.expect_eq(purchases, {{2, "2024-04-02 09:00:00", R"(don't "wait" \n C:\queue\)"}},
              "quotes and backslashes of the SQL text reach the database");

  std::vector<std::tuple<Text, Int, Int>> lines;
  auto collect_line = [&](auto title, auto quantity, auto total) {
    lines.emplace_back(title, quantity, total);
  };
  q.purchase_lines(1, collect_line);
  // The lines come back by title, not in the order added, with quantity times price as the total:
  // 4 x 800 and 2 x 2500.
  c.expect_eq(lines, {{"Cup", 4, 3200}, {"Teapot", 2, 5000}}, "purchase_lines of a multi-line join");

  std::vector<std::tuple<Text, Int, Int>> totals;
  q.customer_totals(1000, [&](auto name, auto n, auto spent) { totals.emplace_back(name, n, spent); });
  // Ada's 9700 is 5000 + 3200 + 1500. The 3 matches her three lines, while she has two purchases.
  // Bob's single cup comes to 800, below the 1000 asked for.
  c.expect_eq(totals, {{"Ada", 3, 9700}}, "customer_totals: aggregates with GROUP BY and HAVING");

  std::vector<std::tuple<Text, Int>> report;
  q.stock_report([&](auto title, auto worth) { report.emplace_back(title, worth); });
  // Worth is stock times price, highest first: 10 x 2500, 100 x 150 and 5 x 800. The Kettle has no
  // stock and does not appear.
  c.expect_eq(report, {{"Teapot", 25000}, {"Spoon", 15000}, {"Cup", 4000}}, "stock_report over the view");

  q.drop_unsold();
  page.clear();
  q.products_page(10, 0, [&](auto id, auto title, auto price, auto weight) {
    page.emplace_back(id, title, price, weight);
  });
  c.expect_eq(page.size(), std::size_t{3}, "drop_unsold deletes the product without stock or lines");

  q.cancel_purchase(1);
  lines.clear();
  c.expect_eq(q.purchase_lines(1, collect_line), false, "cancel_purchase deletes the lines");

  // The zero byte sits in the middle, so code that took it for the end of the data would return
  // one byte instead of three.
  const traits::Blob picture{0x89, 0x00, 0xff};
  q.set_picture(picture, 1);
  traits::Blob got;
  q.picture(1, [&](const traits::Blob& b) { got = b; });
  c.expect_eq(got, picture, "a blob holding a zero byte comes back whole");
}

// Needs the filled database: the first two errors come from a table and an address that fill has
// already put there. The raw handle lets shop_named work on the same connection.
void check_errors(shop<traits>& q, sqlite3* db, e2e::checks& c) {
  c.expect_error([&] { q.create_customer(); }, "table customer already exists",
                 "a failing statement throws");
  c.expect_error([&] { q.add_customer("Eve", "ada@example.org", false, "2024-06-01 00:00:00"); },
                 "UNIQUE constraint failed", "a constraint violation throws");
  // The failed call was reset: the statement runs again.
  q.add_customer("Eve", "eve@example.org", false, "2024-06-01 00:00:00");

  // The outer statement is still in the middle of its rows when its callback runs. The inner
  // call's error passes out through that callback and the outer call to expect_error.
  c.expect_error([&] { q.customer_count([&](Int) { q.customer_count([](Int) {}); }); },
                 "already running", "a callback cannot rerun its own statement");

  // With named placeholders SQLite numbers a repeated @price once.
  shop_named<traits> named(db);
  c.expect_error([&] { named.products_near(850, [](Int, const Text&) {}); },
                 "generate with -params unnamed", "slots that do not match the placeholders");
}

// ---- The runtime: 64-bit keys, callbacks that leave a query or rerun it,
// NULL with optional_traits. Each check fills a database of its own.

// Thrown by a callback to leave its query.
struct stop {};

// Ids come in the order of the page, which is by title; the limit of 100 is far above the number
// of products used here.
std::vector<Int> product_ids(shop<traits>& q) {
  std::vector<Int> ids;
  q.products_page(100, 0, [&](Int id, auto&&...) { ids.push_back(id); });
  return ids;
}

void check_64_bit_keys(e2e::checks& c) {
  tamzo_sqlite::database db(":memory:");
  shop<traits> q(db);
  q.create_product();
  // The first key does not fit in 32 bits, and the other two are the ends of the 64-bit range.
  const Int keys[] = {9780156012195, std::numeric_limits<Int>::max(),
                      std::numeric_limits<Int>::min()};
  for (Int key : keys) q.add_product(key, "title " + std::to_string(key), 1, 0.5, 1);
  std::vector<Int> ids = product_ids(q);
  // The page is ordered by title, so the ids are sorted by value before the comparison: minimum,
  // the 13-digit key, maximum.
  std::sort(ids.begin(), ids.end());
  c.expect_eq(ids, {keys[2], keys[0], keys[1]}, "64-bit keys are bound and read back whole");
  c.expect_eq(q.picture(keys[1], [](auto&&) {}), true, "a 64-bit key finds its row");
}

void check_callbacks(e2e::checks& c) {
  tamzo_sqlite::database db(":memory:");
  shop<traits> q(db);
  fill(q);

  std::vector<Int> seen;
  // Records the id before throwing, so seen shows how many rows were reached.
  auto throw_at_first = [&](Int id, auto&&...) {
    seen.push_back(id);
    throw stop{};
  };
  // Customer 1 has purchases 1 and 3, so a seen of just 1 proves that the second row was not
  // delivered.
  c.expect_throw<stop>([&] { q.purchases_since(1, "2000-01-01 00:00:00", throw_at_first); },
                       "a callback's exception leaves the query");
  c.expect_eq(seen, {1}, "the query stops at the row whose callback throws");
  seen.clear();
  // Purchase 2 belongs to the other customer. Getting it alone shows that the abandoned run left
  // neither its position nor its old argument behind.
  q.purchases_since(2, "2000-01-01 00:00:00", [&](Int id, auto&&...) { seen.push_back(id); });
  c.expect_eq(seen, {2}, "after a callback threw, the query runs with its new arguments");

  // The C++ API stops early by an exception only; the next call starts over.
  seen.clear();
  // Uses the size of seen as its counter, so seen must be empty when the query starts.
  auto stop_after_two = [&](Int id, auto&&...) {
    seen.push_back(id);
    if (seen.size() == 2) throw stop{};
  };
  c.expect_throw<stop>([&] { q.products_page(100, 0, stop_after_two); }, "an early stop");
  c.expect_eq(seen, {2, 3}, "the early stop reads two rows");
  c.expect_eq(product_ids(q), {2, 3, 4, 1}, "after an early stop the query reads every row again");

  // A rerun from the callback is refused, naming the statement, and the
  // outer loop goes on.
  seen.clear();
  int refused = 0;
  // expect_error catches the refusal inside the callback, so nothing reaches the outer loop and it
  // goes on to the next row. With four products, refused ends at 4.
  q.products_page(100, 0, [&](Int id, auto&&...) {
    seen.push_back(id);
    c.expect_error([&] { q.products_page(1, 0, [](auto&&...) {}); },
                   "statement is already running in \"SELECT id, title, price, weight FROM product",
                   "a rerun from the callback is refused with the statement's text");
    ++refused;
  });
  c.expect_eq(seen, {2, 3, 4, 1}, "the outer query reads every row past the refused reruns");
  c.expect_eq(refused, 4, "every rerun was tried");
  c.expect_eq(product_ids(q), {2, 3, 4, 1}, "the query runs again after the refused reruns");
}

// Covers NULL in a text, an integer and a blob, then reads the same database through the plain
// traits for comparison.
void check_optional_traits(e2e::checks& c) {
  using opt = tamzo_sqlite::optional_traits;
  tamzo_sqlite::database db(":memory:");
  shop<opt> q(db);
  q.create_product();
  q.create_purchase();

  q.add_purchase(1, "2024-04-01 08:00:00", std::nullopt);
  // An empty text is a value of its own, and must not come back as std::nullopt like the note
  // before it.
  q.add_purchase(1, "2024-04-02 08:00:00", "");
  q.add_purchase(1, "2024-04-03 08:00:00", "gift");
  std::vector<opt::Text> notes;
  auto collect_note = [&](auto, auto, const opt::Text& note) { notes.push_back(note); };
  q.purchases_since(1, "2000-01-01 00:00:00", collect_note);
  c.expect_eq(notes, {std::nullopt, "", "gift"},
              "std::nullopt binds NULL and NULL reads as std::nullopt");

  // A NULL INTEGER PRIMARY KEY takes the next rowid (a 0 would be kept).
  q.add_product(5, "Teapot", 2500, 1.25, 10);
  // The highest key so far is 5, so the NULL key becomes 6.
  q.add_product(std::nullopt, "Cup", 800, 0.25, 0);
  const opt::Int id = db.last_insert_rowid();
  c.expect_eq(id, opt::Int{6}, "std::nullopt binds NULL to an Int");
  using bytes = opt::Blob::value_type;
  std::vector<opt::Blob> pictures;
  auto collect_picture = [&](const opt::Blob& b) { pictures.push_back(b); };
  // Four reads of the same row follow its states in turn: never set, an empty blob, two bytes, and
  // NULL again. The empty vector in the second read must stay distinct from the NULLs around it.
  q.picture(id, collect_picture);
  q.set_picture(bytes{}, id);
  q.picture(id, collect_picture);
  q.set_picture(bytes{0x00, 0xff}, id);
  q.picture(id, collect_picture);
  q.set_picture(std::nullopt, id);
  q.picture(id, collect_picture);
  c.expect_eq(pictures, {std::nullopt, bytes{}, bytes{0x00, 0xff}, std::nullopt},
              "a NULL blob is std::nullopt, an empty blob an empty vector, both ways");

  // The plain traits read the same NULL as an empty text, as they always did.
  shop<traits> plain(db);
  // With these traits the first two notes can no longer be told apart, as both come back empty.
  std::vector<Text> plain_notes;
  plain.purchases_since(1, "2000-01-01 00:00:00",
                        [&](auto, auto, const Text& note) { plain_notes.push_back(note); });
  c.expect_eq(plain_notes, {"", "", "gift"}, "traits read NULL as an empty text");
}

}  // namespace

int main() {
  e2e::checks c;
  // check_queries must run before check_errors, which adds Eve as a further customer and would
  // upset the count of 3. The last three checks use databases of their own and do not depend on
  // this one.
  return c.run([&](tamzo_sqlite::database& db) {
    shop<traits> q(db);
    fill(q);
    check_queries(q, c);
    check_errors(q, db, c);
    check_64_bit_keys(c);
    check_callbacks(c);
    check_optional_traits(c);
  });
}
