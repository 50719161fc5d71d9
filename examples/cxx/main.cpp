// A shop report: fills an in-memory database through the statements of
// ../shop.sql and prints what the queries return.
#include <tamzo/sqlite.h>

#include "shop.h"  // generated from ../shop.sql by tamzo_generate()

#include <cstdio>
#include <string>

int main() {
  using traits = tamzo_sqlite::traits;
  try {
    tamzo_sqlite::database db(":memory:");
    shop<traits> q(db);

    // The in-memory database starts out empty, so the four tables have to exist before the first
    // add_ call inserts a row.
    q.create_customer();
    q.create_product();
    q.create_purchase();
    q.create_line();

    q.add_customer("Ada", "ada@example.org", true, "2024-01-05 10:00:00");
    q.add_customer("Bob", "bob@example.org", false, "2024-02-10 09:30:00");
    q.add_product(1, "Teapot", 2500, 1.25, 10);
    q.add_product(2, "Cup", 800, 0.25, 40);
    q.add_purchase(1, "2024-04-01 08:00:00", "first");
    q.add_line(1, 1, 2);
    q.add_line(1, 2, 4);

    // The casts to long long make the argument match %lld whatever integer type traits::Int is.
    q.customer_count([](traits::Int n) { std::printf("%lld customers\n", static_cast<long long>(n)); });

    q.find_customer("ada@example.org", [](auto id, auto const& name, bool vip, auto const& joined) {
      std::printf("customer %lld: %s%s, since %s\n", static_cast<long long>(id), name.c_str(),
                  vip ? " (VIP)" : "", joined.c_str());
    });

    std::printf("purchase 1:\n");
    q.purchase_lines(1, [](auto const& title, traits::Int quantity, traits::Int total) {
      // Money is held as a whole number of hundredths. Dividing by 100.0 rather than 100 keeps the
      // fraction, so 2550 prints as 25.50.
      std::printf("  %2lld x %-8s %8.2f\n", static_cast<long long>(quantity), title.c_str(), total / 100.0);
    });

    q.customer_totals(0, [](auto const& name, traits::Int lines, traits::Int spent) {
      std::printf("%s bought %lld lines for %.2f\n", name.c_str(), static_cast<long long>(lines), spent / 100.0);
    });
  } catch (const tamzo_sqlite::error& e) {
    // A database error in any step above skips the remaining steps and ends here: the message goes
    // to standard error, apart from the report, and the exit status is 1.
    std::fprintf(stderr, "shop: %s\n", e.what());
    return 1;
  }
  return 0;
}
