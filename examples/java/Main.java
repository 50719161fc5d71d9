// A shop report: fills an in-memory database through the statements of
// ../shop.sql (generated class Shop) and prints what the queries return.
import java.sql.*;

public class Main {
  public static void main(String[] args) throws SQLException {
    // date_class=TEXT: the driver keeps timestamps as ISO-8601 text.
    try (Connection db = DriverManager.getConnection("jdbc:sqlite::memory:?date_class=TEXT")) {
      Shop q = new Shop(db);

      q.create_customer();
      q.create_product();
      q.create_purchase();
      q.create_line();

      q.add_customer("Ada", "ada@example.org", true, Timestamp.valueOf("2024-01-05 10:00:00"));
      q.add_customer("Bob", "bob@example.org", false, Timestamp.valueOf("2024-02-10 09:30:00"));
      q.add_product(1, "Teapot", 2500, 1.25, 10);
      q.add_product(2, "Cup", 800, 0.25, 40);
      q.add_purchase(1, Timestamp.valueOf("2024-04-01 08:00:00"), "first");
      q.add_line(1, 1, 2);
      q.add_line(1, 2, 4);

      q.customer_count(n -> System.out.println(n + " customers"));

      q.find_customer("ada@example.org", (id, name, vip, joined) ->
          System.out.println("customer " + id + ": " + name + (vip ? " (VIP)" : "") + ", since " + joined));

      System.out.println("purchase 1:");
      q.purchase_lines(1, (title, quantity, total) ->
          System.out.printf("  %2d x %-8s %8.2f%n", quantity, title, total / 100.0));

      q.customer_totals(0, (name, lines, spent) ->
          System.out.printf("%s bought %d lines for %.2f%n", name, lines, spent / 100.0));
    }
  }
}
