// What the Java end-to-end programs share: the checks that report and count
// a failure, and the run of a program's checks over an in-memory database.
import java.sql.*;
import java.util.*;

final class Checks {
  private static int failures = 0;

  private Checks() {}

  static void expect(Object got, Object want, String what) {
    if (Objects.equals(got, want)) return;
    System.out.println("FAIL: " + what + ": got " + got + ", want " + want);
    failures++;
  }

  interface Action { void run() throws SQLException; }

  // Expects `action` to fail with an exception of class `kind`.
  static void expectThrows(Action action, Class<?> kind, String what) {
    try {
      action.run();
    } catch (Exception e) {
      if (kind.isInstance(e)) return;
      System.out.println("FAIL: " + what + ": unexpected " + e);
      failures++;
      return;
    }
    System.out.println("FAIL: " + what + ": no exception");
    failures++;
  }

  interface Body { void run(Connection db) throws SQLException; }

  // Runs `body` over a fresh in-memory database, opened with the driver's
  // `options` ("" or "?name=value..."), and exits 1 if a check failed.
  static void inMemory(String options, Body body) throws SQLException {
    try (Connection db = DriverManager.getConnection("jdbc:sqlite::memory:" + options)) {
      body.run(db);
    }
    if (failures > 0) System.exit(1);
    System.out.println("all checks passed");
  }
}
