// A shop report: fills an in-memory database through the statements of
// ../shop.sql (generated namespace Shop) and prints what the queries return.
using System;
using Mono.Data.Sqlite;

static class ShopReport
{
  static void Main()
  {
    using (var db = new SqliteConnection("Data Source=:memory:"))
    {
      db.Open();
      var q = new Shop.all(db);

      q.create_customer.execute();
      q.create_product.execute();
      q.create_purchase.execute();
      q.create_line.execute();

      q.add_customer.execute("Ada", "ada@example.org", true, new DateTime(2024, 1, 5, 10, 0, 0));
      q.add_customer.execute("Bob", "bob@example.org", false, new DateTime(2024, 2, 10, 9, 30, 0));
      q.add_product.execute(1, "Teapot", 2500, 1.25, 10);
      q.add_product.execute(2, "Cup", 800, 0.25, 40);
      q.add_purchase.execute(1, new DateTime(2024, 4, 1, 8, 0, 0), "first");
      q.add_line.execute(1, 1, 2);
      q.add_line.execute(1, 2, 4);

      foreach (var n in q.customer_count.rows())
        Console.WriteLine(n + " customers");

      foreach (var c in q.find_customer.rows("ada@example.org"))
        Console.WriteLine("customer {0}: {1}{2}, since {3:yyyy-MM-dd HH:mm:ss}", c.id, c.name, c.vip ? " (VIP)" : "", c.joined);

      Console.WriteLine("purchase 1:");
      foreach (var l in q.purchase_lines.rows(1))
        Console.WriteLine("  {0,2} x {1,-8} {2,8:F2}", l.quantity, l.title, l.total / 100.0);

      q.customer_totals.execute(0, (name, lines, spent) =>
        Console.WriteLine("{0} bought {1} lines for {2:F2}", name, lines, spent / 100.0));
    }
  }
}
