// Runs the loans statements (RETURNING, upserts, multi-row VALUES) through
// the generated Java class over the SQLite JDBC driver against an in-memory
// database and checks the rows they return and leave.
import java.sql.*;
import java.util.*;

public class LoansTest {
  static List<String> members(Loans q) throws SQLException {
    List<String> rows = new ArrayList<>();
    q.members((id, email, name, visits) -> rows.add(id + "|" + email + "|" + name + "|" + visits));
    return rows;
  }

  static List<String> loansOf(Loans q, int member) throws SQLException {
    List<String> rows = new ArrayList<>();
    q.loans_of(member, (id, title, due) -> rows.add(id + "|" + title + "|" + due));
    return rows;
  }

  static void check(Loans q) throws SQLException {
    List<String> rows = new ArrayList<>();
    q.sign_up("ada@example.org", "Ada", (id, visits) -> rows.add(id + "|" + visits));
    q.sign_up("bob@example.org", "Bob", (id, visits) -> rows.add(id + "|" + visits));
    Checks.expect(rows, List.of("1|0", "2|0"), "INSERT ... RETURNING gives the new id and the default");

    rows.clear();
    q.visit("ada@example.org", "Ada L.", (id, name, visits) -> rows.add(id + "|" + name + "|" + visits));
    q.visit("cy@example.org", "Cy", (id, name, visits) -> rows.add(id + "|" + name + "|" + visits));
    Checks.expect(rows, List.of("1|Ada L.|1", "3|Cy|1"),
        "the upsert updates the known address from excluded and inserts the new one");

    Checks.expect(q.sign_up_once("bob@example.org", "Robert"), 0, "ON CONFLICT DO NOTHING changes no row");
    Checks.expect(q.sign_up_once("dee@example.org", "Dee"), 1, "ON CONFLICT DO NOTHING inserts a new address");
    Checks.expect(members(q), List.of("1|ada@example.org|Ada L.|1", "2|bob@example.org|Bob|0",
        "3|cy@example.org|Cy|1", "4|dee@example.org|Dee|0"), "the members after the upserts");

    Checks.expect(q.lend_two(1, "Dune", "Emma"), 2, "a two-row VALUES inserts two rows");
    Checks.expect(loansOf(q, 1), List.of("1|Dune|2025-03-01", "2|Emma|2025-03-15"),
        "both rows of the VALUES, the member bound in each");

    rows.clear();
    q.extend("2025-04-01", 1, (id, title, due) -> rows.add(id + "|" + title + "|" + due));
    Collections.sort(rows);  // SQLite returns them in no set order
    Checks.expect(rows, List.of("1|Dune|2025-04-01", "2|Emma|2025-04-01"),
        "UPDATE ... RETURNING gives every changed row, new values");

    rows.clear();
    Checks.expect(q.give_back(1, rows::add), 1, "DELETE ... RETURNING of an existing loan gives a row");
    Checks.expect(q.give_back(1, rows::add), 0, "DELETE ... RETURNING of a deleted loan gives none");
    Checks.expect(rows, List.of("Dune"), "DELETE ... RETURNING gives the deleted row");
    Checks.expect(loansOf(q, 1), List.of("2|Emma|2025-04-01"), "the deleted loan is gone");
  }

  // Result types: avg, max and sum over a REAL column, max over TEXT and
  // DATETIME columns, REAL arithmetic and its Float placeholder, and a
  // column without a type holding a text and a number. Floats, float or
  // double, are compared to four places.
  static String fixed(double x) { return String.format(Locale.ROOT, "%.4f", x); }

  static void checkResultTypes(Loans q) throws SQLException {
    q.create_fine();
    Checks.expect(q.charge_three("two weeks"), 3, "three fines");
    List<String> rows = new ArrayList<>();
    q.fine_stats((mean, highest, total, lastReason, latest) -> rows.add(fixed(mean) + "|" + fixed(highest) + "|"
        + fixed(total) + "|" + lastReason + "|" + latest));
    Checks.expect(rows, List.of("1.5000|2.5000|4.5000|lost card|" + Timestamp.valueOf("2024-06-01 12:30:00")),
        "avg, max and sum of a REAL column are Floats; max of TEXT is a text, of DATETIME a time");
    rows.clear();
    q.fines_over(1, (id, withFee, note) -> rows.add(id + "|" + fixed(withFee) + "|" + note));
    Checks.expect(rows, List.of("1|1.8750|torn page", "2|3.7500|two weeks", "3|1.1250|42"),
        "REAL arithmetic is a Float; a column without a type reads a text and a number");
    rows.clear();
    q.fines_over(1.9f, (id, withFee, note) -> rows.add(id + "|" + note));
    Checks.expect(rows, List.of("2|two weeks"), "the placeholder compared with REAL arithmetic is a Float");
  }

  public static void main(String[] args) throws Exception {
    Checks.inMemory("", db -> {
      Loans q = new Loans(db);
      q.create_member();
      q.create_loan();
      check(q);
      checkResultTypes(q);
    });
  }
}
