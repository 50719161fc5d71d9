// Runs the shop statements through the generated Java class over the SQLite
// JDBC driver against an in-memory database and checks the rows.
import java.sql.*;
import java.util.*;

public class ShopTest {
  static Timestamp at(String text) { return Timestamp.valueOf(text); }

  static void fill(Shop q) throws SQLException {
    q.create_customer();
    q.create_product();
    q.create_purchase();
    q.create_line();
    q.create_index_purchase_by_customer();
    q.create_stock_value();

    q.add_customer("Ada", "ada@example.org", true, at("2024-01-05 10:00:00"));
    q.add_customer("Bob", "bob@example.org", false, at("2024-02-10 09:30:00"));
    q.add_customer("Cy", "cy@example.org", false, at("2024-03-01 12:00:00"));

    q.add_product(1, "Teapot", 2500, 1.25, 10);
    q.add_product(2, "Cup", 800, 0.25, 0);
    q.add_product(3, "Kettle", 4000, 1.5, 0);
    q.add_product(4, "Spoon", 150, 0.0625, 100);

    q.add_purchase(1, at("2024-04-01 08:00:00"), "first");
    q.add_purchase(2, at("2024-04-02 09:00:00"), "gift");
    q.add_purchase(1, at("2024-05-01 10:00:00"), "again");

    q.add_line(1, 1, 2);
    q.add_line(1, 2, 4);
    q.add_line(2, 2, 1);
    q.add_line(3, 4, 10);

    Checks.expect(q.restock(5, 2), 1, "restock changes one row");
    Checks.expect(q.mark_urgent(2), 1, "mark_urgent changes one row");
  }

  static void checkQueries(Shop q) throws SQLException {
    List<String> rows = new ArrayList<>();
    Checks.expect(q.find_customer("bob@example.org",
        (id, name, vip, joined) -> rows.add(id + "|" + name + "|" + vip + "|" + joined)), 1,
        "find_customer finds one row");
    Checks.expect(rows, List.of("2|Bob|false|2024-02-10 09:30:00.0"), "find_customer row");
    Checks.expect(q.find_customer("nobody@example.org", (id, name, vip, joined) -> {}), 0,
        "find_customer of an unknown address gives no row");

    long[] count = {-1};
    q.customer_count(n -> count[0] = n);
    Checks.expect(count[0], 3L, "customer_count");

    rows.clear();
    q.products_page(2, 1, (id, title, price, weight) -> rows.add(id + "|" + title + "|" + price + "|" + weight));
    Checks.expect(rows, List.of("3|Kettle|4000|1.5", "4|Spoon|150|0.0625"), "products_page LIMIT 2 OFFSET 1");

    rows.clear();
    q.products_near(850, (id, title) -> rows.add(title));
    Checks.expect(rows, List.of("Cup"), "products_near binds the price at both places");

    rows.clear();
    q.purchases_since(1, at("2024-04-15 00:00:00"), (id, placed, note) -> rows.add(id + "|" + placed + "|" + note));
    Checks.expect(rows, List.of("3|2024-05-01 10:00:00.0|again"), "purchases_since");

    rows.clear();
    q.purchases_since(2, at("2000-01-01 00:00:00"), (id, placed, note) -> rows.add(note));
    Checks.expect(rows, List.of("don't \"wait\" \\n C:\\queue\\"),
        "quotes and backslashes of the SQL text reach the database");

    rows.clear();
    q.purchase_lines(1, (title, quantity, total) -> rows.add(title + "|" + quantity + "|" + total));
    Checks.expect(rows, List.of("Cup|4|3200", "Teapot|2|5000"), "purchase_lines of a multi-line join");

    rows.clear();
    q.customer_totals(1000, (name, lines, spent) -> rows.add(name + "|" + lines + "|" + spent));
    Checks.expect(rows, List.of("Ada|3|9700"), "customer_totals: aggregates with GROUP BY and HAVING");

    rows.clear();
    q.stock_report((title, worth) -> rows.add(title + "|" + worth));
    Checks.expect(rows, List.of("Teapot|25000", "Spoon|15000", "Cup|4000"), "stock_report over the view");

    Checks.expect(q.drop_unsold(), 1, "drop_unsold deletes the product without stock or lines");
    Checks.expect(q.cancel_purchase(1), 2, "cancel_purchase deletes both lines");
    Checks.expect(q.purchase_lines(1, (title, quantity, total) -> {}), 0, "no lines are left");
  }

  static void checkDriverLimits(Shop q) {
    // The SQLite JDBC driver implements neither setBlob nor getBlob.
    Checks.expectThrows(() -> q.set_picture(null, 1), SQLFeatureNotSupportedException.class,
        "setBlob is not supported by the driver");
    Checks.expectThrows(() -> q.picture(1, b -> {}), SQLFeatureNotSupportedException.class,
        "getBlob is not supported by the driver");
    Checks.expectThrows(() -> q.create_customer(), SQLException.class, "a failing statement throws");
  }

  // ---- 64-bit keys and released results ----

  // Thrown by a callback that wants no more rows.
  static final class Stop extends RuntimeException {
    private static final long serialVersionUID = 1L;
  }

  // Whether a statement of `db` still holds rows it has not released: SQLite
  // refuses to drop a table while any statement of the connection is reading.
  static boolean readsPending(Connection db) throws SQLException {
    try (Statement st = db.createStatement()) {
      st.execute("CREATE TABLE IF NOT EXISTS probe (x)");
      try {
        st.execute("DROP TABLE probe");
        return false;
      } catch (SQLException e) {
        return true;
      }
    }
  }

  static List<String> titles(Shop q) throws SQLException {
    List<String> rows = new ArrayList<>();
    q.products_page(10, 0, (id, title, price, weight) -> rows.add(title));
    return rows;
  }

  static void checkKeysAndReleases(Shop q, Connection db) throws SQLException {
    long isbn = 9780156012195L;
    q.add_product(isbn, "Dune", isbn, 0.1, 1);
    List<String> rows = new ArrayList<>();
    q.products_page(1, 1, (id, title, price, weight) -> rows.add(id + "|" + title + "|" + price + "|" + weight));
    Checks.expect(rows, List.of("9780156012195|Dune|9780156012195|0.1"),
        "a 64-bit key and a REAL are bound and read back whole");
    List<String> all = titles(q);
    Checks.expect(all, List.of("Cup", "Dune", "Spoon", "Teapot"), "the products left");

    Checks.expectThrows(() -> q.products_page(10, 0, (id, title, price, weight) -> {
      throw new IllegalArgumentException("callback fails");
    }), IllegalArgumentException.class, "an exception of the callback reaches the caller");
    Checks.expect(readsPending(db), false, "a callback that throws leaves no rows open");
    Checks.expect(titles(q), all, "the query runs again after its callback threw");

    rows.clear();
    try {
      q.products_page(10, 0, (id, title, price, weight) -> {
        rows.add(title);
        throw new Stop();
      });
    } catch (Stop e) {
      // the first row was enough
    }
    Checks.expect(rows, List.of("Cup"), "an early stop reads one row");
    Checks.expect(readsPending(db), false, "an early stop leaves no rows open");
    Checks.expect(titles(q), all, "the query runs again after an early stop");

    rows.clear();
    q.products_page(10, 0, (id, title, price, weight) -> {
      try {
        rows.add(title + ":" + titles(q).size());
      } catch (SQLException e) {
        throw new IllegalStateException(e);
      }
    });
    Checks.expect(rows, List.of("Cup:4", "Dune:4", "Spoon:4", "Teapot:4"),
        "a query run again from its own callback reads all rows, and the outer run goes on");
    Checks.expect(readsPending(db), false, "nested runs leave no rows open");
    Checks.expect(titles(q), all, "the query runs again after a nested run");
  }

  public static void main(String[] args) throws Exception {
    // Timestamps as ISO-8601 text, as SQLite's date functions and the other
    // languages keep them; the driver's default is milliseconds since 1970.
    Checks.inMemory("?date_class=TEXT", db -> {
      Shop q = new Shop(db);
      fill(q);
      checkQueries(q);
      checkDriverLimits(q);
      checkKeysAndReleases(q, db);
    });
  }
}
