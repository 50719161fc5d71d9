// What the C# end-to-end programs share: the checks that report and count a
// failure, and the run of a program's checks over an in-memory database.
using System;
using System.Collections.Generic;
using Mono.Data.Sqlite;

static class Checks
{
  static int failures = 0;

  public static void Expect<T>(T got, T want, string what)
  {
    if (EqualityComparer<T>.Default.Equals(got, want)) return;
    Console.WriteLine("FAIL: " + what + ": got " + got + ", want " + want);
    failures++;
  }

  public static void ExpectRows(IEnumerable<string> got, string[] want, string what)
  {
    Expect(string.Join(" / ", got), string.Join(" / ", want), what);
  }

  // Expects `action` to fail with an exception of type E; gives it, or null.
  public static E ExpectThrows<E>(Action action, string what) where E : Exception
  {
    try { action(); }
    catch (E e) { return e; }
    catch (Exception e) { Console.WriteLine("FAIL: " + what + ": unexpected " + e.GetType()); failures++; return null; }
    Console.WriteLine("FAIL: " + what + ": no exception");
    failures++;
    return null;
  }

  // Runs `body` over a fresh in-memory database; gives the program's exit
  // status.
  public static int InMemory(Action<SqliteConnection> body)
  {
    using (var db = new SqliteConnection("Data Source=:memory:"))
    {
      db.Open();
      body(db);
    }
    if (failures > 0) return 1;
    Console.WriteLine("all checks passed");
    return 0;
  }
}
