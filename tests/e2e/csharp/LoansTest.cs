// Runs the loans statements (RETURNING, upserts, multi-row VALUES) through
// the generated C# classes over Mono.Data.Sqlite against an in-memory
// database and checks the rows they return and leave.
using System;
using System.Collections.Generic;
using System.Linq;
using static Checks;

static class LoansTest
{
  static IEnumerable<string> Members(Loans.all q)
  {
    return q.members.rows().Select(r => r.id + "|" + r.email + "|" + r.name + "|" + r.visits);
  }

  static IEnumerable<string> LoansOf(Loans.all q, long member)
  {
    return q.loans_of.rows(member).Select(r => r.id + "|" + r.title + "|" + r.due);
  }

  static void Check(Loans.all q)
  {
    // rows() runs the statement only as far as it is enumerated: ToList runs
    // each change whole.
    var signedUp = q.sign_up.rows("ada@example.org", "Ada").Concat(q.sign_up.rows("bob@example.org", "Bob"))
      .Select(r => r.id + "|" + r.visits).ToList();
    ExpectRows(signedUp, new[] { "1|0", "2|0" }, "INSERT ... RETURNING gives the new id and the default");

    var visited = q.visit.rows("ada@example.org", "Ada L.").Concat(q.visit.rows("cy@example.org", "Cy"))
      .Select(r => r.id + "|" + r.name + "|" + r.visits).ToList();
    ExpectRows(visited, new[] { "1|Ada L.|1", "3|Cy|1" },
      "the upsert updates the known address from excluded and inserts the new one");

    Expect(q.sign_up_once.execute("bob@example.org", "Robert"), 0, "ON CONFLICT DO NOTHING changes no row");
    Expect(q.sign_up_once.execute("dee@example.org", "Dee"), 1, "ON CONFLICT DO NOTHING inserts a new address");
    ExpectRows(Members(q), new[] { "1|ada@example.org|Ada L.|1", "2|bob@example.org|Bob|0",
      "3|cy@example.org|Cy|1", "4|dee@example.org|Dee|0" }, "the members after the upserts");

    Expect(q.lend_two.execute(1, "Dune", "Emma"), 2, "a two-row VALUES inserts two rows");
    ExpectRows(LoansOf(q, 1), new[] { "1|Dune|2025-03-01", "2|Emma|2025-03-15" },
      "both rows of the VALUES, @member bound in each");

    // SQLite returns them in no set order.
    var extended = q.extend.rows("2025-04-01", 1).Select(r => r.id + "|" + r.title + "|" + r.due)
      .OrderBy(row => row, StringComparer.Ordinal).ToList();
    ExpectRows(extended, new[] { "1|Dune|2025-04-01", "2|Emma|2025-04-01" },
      "UPDATE ... RETURNING gives every changed row, new values");

    var returned = new List<string>();
    Expect(q.give_back.execute(1, returned.Add), 1, "DELETE ... RETURNING of an existing loan gives a row");
    Expect(q.give_back.execute(1, returned.Add), 0, "DELETE ... RETURNING of a deleted loan gives none");
    ExpectRows(returned, new[] { "Dune" }, "DELETE ... RETURNING gives the deleted row");
    ExpectRows(LoansOf(q, 1), new[] { "2|Emma|2025-04-01" }, "the deleted loan is gone");
  }

  // Readers: a RETURNING statement left early, NULL columns of a LEFT JOIN,
  // a column of type Any.
  static void CheckReaders(Loans.all q)
  {
    q.lend_two.execute(2, "Kim", "Nostromo");
    Expect(q.extend.rows("2025-05-01", 2).First().due, "2025-05-01", "First() of UPDATE ... RETURNING");
    ExpectRows(LoansOf(q, 2), new[] { "3|Kim|2025-05-01", "4|Nostromo|2025-05-01" },
      "an UPDATE ... RETURNING left after one row has changed every row");
    foreach (var r in q.sign_up.rows("eve@example.org", "Eve")) break;
    Expect(q.sign_up.rows("fay@example.org", "Fay").Single().id, 6L,
      "INSERT ... RETURNING runs again after a break out of its rows");
    ExpectThrows<Mono.Data.Sqlite.SqliteException>(() => q.sign_up.rows("fay@example.org", "Fay").Count(),
      "a known address breaks the UNIQUE constraint");
    Expect(q.sign_up.rows("gus@example.org", "Gus").Single().id, 7L, "INSERT ... RETURNING runs again after it failed");

    q.lend_two.execute(99, "Solaris", "Ubik");
    Expect(q.extend.rows(null, 99).Count(), 2, "a null text binds NULL");
    ExpectRows(q.loan_with_member.rows(5).Select(r =>
        r.title + "|" + (r.due == null ? "null" : r.due) + "|" + r.member + "|" + r.visits),
      new[] { "Solaris|null|0|0" }, "NULL columns read null (text) and 0 (integer)");
    ExpectRows(q.loan_with_member.rows(3).Select(r => r.title + "|" + r.due + "|" + r.member + "|" + r.visits),
      new[] { "Kim|2025-05-01|2|0" }, "the same query with every column set");

    const string doc = "{\"n\": 42, \"f\": 1.5, \"s\": \"x\", \"z\": null}";
    ExpectRows(new[] { "$.n", "$.f", "$.s", "$.z" }.Select(path =>
        q.json_field.rows(doc, path).Single() ?? "null"),
      new[] { "42", "1.5", "x", "null" }, "a column of type Any reads any value as text");
  }

  // Result types: avg, max and sum over a REAL column, max over TEXT and
  // DATETIME columns, REAL arithmetic and its Float placeholder, and a
  // column without a type holding a text and a number. Floats are compared
  // to four places.
  static string Fixed(double x) { return x.ToString("F4", System.Globalization.CultureInfo.InvariantCulture); }

  static void CheckResultTypes(Loans.all q)
  {
    q.create_fine.execute();
    Expect(q.charge_three.execute("two weeks"), 3, "three fines");
    ExpectRows(q.fine_stats.rows().Select(r => Fixed(r.mean) + "|" + Fixed(r.highest) + "|" + Fixed(r.total) + "|"
      + r.last_reason + "|" + r.latest.ToString("yyyy-MM-dd HH:mm:ss")),
      new[] { "1.5000|2.5000|4.5000|lost card|2024-06-01 12:30:00" },
      "avg, max and sum of a REAL column are Floats; max of TEXT is a text, of DATETIME a time");
    ExpectRows(q.fines_over.rows(1).Select(r => r.id + "|" + Fixed(r.with_fee) + "|" + r.note),
      new[] { "1|1.8750|torn page", "2|3.7500|two weeks", "3|1.1250|42" },
      "REAL arithmetic is a Float; a column without a type reads a text and a number");
    ExpectRows(q.fines_over.rows(1.9).Select(r => r.id + "|" + r.note), new[] { "2|two weeks" },
      "the placeholder compared with REAL arithmetic is a Float");
  }

  static int Main()
  {
    return InMemory(db =>
    {
      var q = new Loans.all(db);
      q.create_member.execute();
      q.create_loan.execute();
      Check(q);
      CheckReaders(q);
      CheckResultTypes(q);
    });
  }
}
