// Runs the shop statements through the generated C# classes over
// Mono.Data.Sqlite against an in-memory database and checks the rows.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using Mono.Data.Sqlite;
using static Checks;

static class ShopTest
{
  static DateTime At(string text) { return DateTime.Parse(text); }

  static void Fill(Shop.all q)
  {
    q.create_customer.execute();
    q.create_product.execute();
    q.create_purchase.execute();
    q.create_line.execute();
    q.create_index_purchase_by_customer.execute();
    q.create_stock_value.execute();

    q.add_customer.execute("Ada", "ada@example.org", true, At("2024-01-05 10:00:00"));
    q.add_customer.execute("Bob", "bob@example.org", false, At("2024-02-10 09:30:00"));
    q.add_customer.execute("Cy", "cy@example.org", false, At("2024-03-01 12:00:00"));

    q.add_product.execute(1, "Teapot", 2500, 1.25, 10);
    q.add_product.execute(2, "Cup", 800, 0.25, 0);
    q.add_product.execute(3, "Kettle", 4000, 1.5, 0);
    q.add_product.execute(4, "Spoon", 150, 0.0625, 100);

    q.add_purchase.execute(1, At("2024-04-01 08:00:00"), "first");
    q.add_purchase.execute(2, At("2024-04-02 09:00:00"), "gift");
    q.add_purchase.execute(1, At("2024-05-01 10:00:00"), "again");

    q.add_line.execute(1, 1, 2);
    q.add_line.execute(1, 2, 4);
    q.add_line.execute(2, 2, 1);
    q.add_line.execute(3, 4, 10);

    Expect(q.restock.execute(5, 2), 1, "restock changes one row");
    Expect(q.mark_urgent.execute(2), 1, "mark_urgent changes one row");
  }

  static void CheckQueries(Shop.all q)
  {
    ExpectRows(q.find_customer.rows("bob@example.org").Select(r =>
        r.id + "|" + r.name + "|" + r.vip + "|" + r.joined.ToString("yyyy-MM-dd HH:mm:ss")),
      new[] { "2|Bob|False|2024-02-10 09:30:00" }, "find_customer row");
    Expect(q.find_customer.execute("nobody@example.org", (id, name, vip, joined) => { }), 0,
      "find_customer of an unknown address gives no row");

    Expect(q.customer_count.rows().Single(), 3L, "customer_count");

    ExpectRows(q.products_page.rows(2, 1).Select(r => r.id + "|" + r.title + "|" + r.price + "|" + r.weight),
      new[] { "3|Kettle|4000|1.5", "4|Spoon|150|0.0625" }, "products_page LIMIT 2 OFFSET 1");

    ExpectRows(q.products_near.rows(850).Select(r => r.title), new[] { "Cup" },
      "products_near binds the price once for both places");

    ExpectRows(q.purchases_since.rows(1, At("2024-04-15 00:00:00")).Select(r =>
        r.id + "|" + r.placed.ToString("yyyy-MM-dd HH:mm:ss") + "|" + r.note),
      new[] { "3|2024-05-01 10:00:00|again" }, "purchases_since");
    ExpectRows(q.purchases_since.rows(2, At("2000-01-01 00:00:00")).Select(r => r.note),
      new[] { "don't \"wait\" \\n C:\\queue\\" }, "quotes and backslashes of the SQL text reach the database");

    ExpectRows(q.purchase_lines.rows(1).Select(r => r.title + "|" + r.quantity + "|" + r.total),
      new[] { "Cup|4|3200", "Teapot|2|5000" }, "purchase_lines of a multi-line join");

    ExpectRows(q.customer_totals.rows(1000).Select(r => r.name + "|" + r.lines + "|" + r.spent),
      new[] { "Ada|3|9700" }, "customer_totals: aggregates with GROUP BY and HAVING");

    ExpectRows(q.stock_report.rows().Select(r => r.title + "|" + r.worth),
      new[] { "Teapot|25000", "Spoon|15000", "Cup|4000" }, "stock_report over the view");

    // Blob maps to String: the text goes in and comes back as it was.
    q.set_picture.execute("PNG", 1);
    ExpectRows(q.picture.rows(1), new[] { "PNG" }, "picture");

    Expect(q.drop_unsold.execute(), 1, "drop_unsold deletes the product without stock or lines");
    Expect(q.cancel_purchase.execute(1), 2, "cancel_purchase deletes both lines");
    Expect(q.purchase_lines.rows(1).Count(), 0, "no lines are left");

    ExpectThrows<SqliteException>(() => q.create_customer.execute(), "a failing statement throws");
  }

  // Readers: a 64-bit key both ways, NULL text read as null, and a
  // statement that works again after an early stop or a callback's
  // exception and refuses to run inside its own run.
  static void CheckReaders(Shop.all q)
  {
    const long isbn = 9780156012195;
    q.add_product.execute(isbn, "Dune", 1999, 0.5, 3);
    Expect(q.set_picture.execute("cover", isbn), 1, "a 64-bit key is bound whole");
    Expect(q.products_page.rows(1, 1).Single().id, isbn, "a 64-bit key reads back whole");

    q.add_purchase.execute(3, At("2024-06-01 10:00:00"), null);
    Expect(q.purchases_since.rows(3, At("2024-06-01 00:00:00")).Single().note, null,
      "a NULL text column of a row reads null");
    Expect(q.picture.rows(2).Single(), null, "a NULL column of a one-column query reads null");

    Expect(q.products_page.rows(10, 0).First().title, "Cup", "First() stops after one row");
    Expect(q.picture.rows(isbn).First(), "cover", "First() of a one-column query");
    foreach (var r in q.products_page.rows(10, 0)) if (r.title == "Dune") break;
    Expect(q.products_page.rows(10, 0).Count(), 4, "the query runs again after an early stop");

    ExpectThrows<ApplicationException>(() => q.products_page.execute(10, 0, (id, title, price, weight) =>
      { throw new ApplicationException("stop"); }), "a callback's exception leaves the run");
    Expect(q.products_page.execute(10, 0, (id, title, price, weight) => { }), 4,
      "the query runs again after a callback's exception");

    var nested = ExpectThrows<InvalidOperationException>(() => q.products_page.execute(10, 0,
      (id, title, price, weight) => q.products_page.execute(1, 0, (i, t, p, w) => { })),
      "a query run again from its own callback");
    Expect(nested != null && nested.Message.Contains("products_page"), true, "the refusal names the statement");
    ExpectThrows<InvalidOperationException>(() =>
      { foreach (var r in q.products_page.rows(10, 0)) q.products_page.rows(1, 0).Count(); },
      "a query run again inside a loop over its rows");
    var again = new Shop.products_page(q.db);
    Expect(q.products_page.execute(10, 0, (id, title, price, weight) => again.rows(1, 0).Count()), 4,
      "a second object of the statement runs inside the first one's run");
    var seen = new List<string>();
    foreach (var r in q.products_page.rows(10, 0))
      seen.Add(r.title + "|" + q.picture.rows(r.id).Single());
    ExpectRows(seen, new[] { "Cup|", "Dune|cover", "Spoon|", "Teapot|PNG" },
      "another query runs inside a loop over the rows");
  }

  static int Main()
  {
    // Numbers and dates are compared as invariant text.
    CultureInfo.CurrentCulture = CultureInfo.InvariantCulture;
    return InMemory(db =>
    {
      var q = new Shop.all(db);
      Fill(q);
      CheckQueries(q);
      CheckReaders(q);
    });
  }
}
