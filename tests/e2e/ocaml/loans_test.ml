(* Runs the loans statements (RETURNING, upserts, multi-row VALUES) through
   the generated functor and the shipped Tamzo_sqlite traits against an
   in-memory database and checks the rows they return and leave. *)

module Q = Loans.Loans (Tamzo_sqlite)
open Checks

let members db = rows (fun k -> Q.members db (fun id email name visits -> k (id, email, name, visits)))
let loans_of db member = rows (fun k -> Q.loans_of db ~member (fun id title due -> k (id, title, due)))

let check db =
  let sign_up email name = rows (fun k -> Q.sign_up db ~email ~name (fun id visits -> k (id, visits))) in
  let ada = sign_up "ada@example.org" "Ada" in
  let bob = sign_up "bob@example.org" "Bob" in
  expect (ada @ bob) [ (1L, 0L); (2L, 0L) ] "INSERT ... RETURNING gives the new id and the default";
  let visit email name = rows (fun k -> Q.visit db ~email ~name (fun id name visits -> k (id, name, visits))) in
  let ada = visit "ada@example.org" "Ada L." in
  let cy = visit "cy@example.org" "Cy" in
  expect (ada @ cy) [ (1L, "Ada L.", 1L); (3L, "Cy", 1L) ]
    "the upsert updates the known address from excluded and inserts the new one";
  Q.sign_up_once db ~_0:"bob@example.org" ~_1:"Robert";
  Q.sign_up_once db ~_0:"dee@example.org" ~_1:"Dee";
  expect (members db)
    [ (1L, "ada@example.org", "Ada L.", 1L); (2L, "bob@example.org", "Bob", 0L);
      (3L, "cy@example.org", "Cy", 1L); (4L, "dee@example.org", "Dee", 0L) ]
    "the members after the upserts";
  Q.lend_two db ~member:1L ~first:"Dune" ~second:"Emma";
  expect (loans_of db 1L) [ (1L, "Dune", "2025-03-01"); (2L, "Emma", "2025-03-15") ]
    "a two-row VALUES inserts both rows, ~member bound in each";
  (* SQLite returns them in no set order. *)
  let extended = rows (fun k -> Q.extend db ~due:"2025-04-01" ~member:1L (fun id title due -> k (id, title, due))) in
  expect (List.sort compare extended) [ (1L, "Dune", "2025-04-01"); (2L, "Emma", "2025-04-01") ]
    "UPDATE ... RETURNING gives every changed row, new values";
  let give_back id = rows (fun k -> Q.give_back db ~id k) in
  expect (give_back 1L) [ "Dune" ] "DELETE ... RETURNING gives the deleted row";
  expect (give_back 1L) [] "DELETE ... RETURNING of a deleted loan gives none";
  expect (loans_of db 1L) [ (2L, "Emma", "2025-04-01") ] "the deleted loan is gone";
  expect (rows (Q.indented_note db)) [ "due:\n   in March" ]
    "the blanks that begin a line of the SQL text reach the database";
  expect (rows (Q.json_field db ~doc:"{}" ~path:"$.missing")) [ "" ]
    "the plain flavour reads NULL as \"\""

(* Result types: avg, max and sum over a REAL column, max over TEXT and
   DATETIME columns, REAL arithmetic and its Float placeholder, and a column
   without a type holding a text and a number. Floats are compared to four
   places. *)
let check_result_types db =
  let fixed = Printf.sprintf "%.4f" in
  Q.create_fine db;
  Q.charge_three db ~note:"two weeks";
  let stats =
    Option.map (fun (mean, highest, total, last_reason, latest) ->
        (fixed mean, fixed highest, fixed total, last_reason, latest)) (Q.fine_stats db) in
  expect stats (Some ("1.5000", "2.5000", "4.5000", "lost card", "2024-06-01 12:30:00"))
    "avg, max and sum of a REAL column are Floats; max of TEXT is a text, of DATETIME a time";
  let over least = rows (fun k -> Q.fines_over db ~least (fun id with_fee note -> k (id, fixed with_fee, note))) in
  expect (over 1.0) [ (1L, "1.8750", "torn page"); (2L, "3.7500", "two weeks"); (3L, "1.1250", "42") ]
    "REAL arithmetic is a Float; a column without a type reads a text and a number";
  expect (over 1.9) [ (2L, "3.7500", "two weeks") ] "the placeholder compared with REAL arithmetic is a Float"

let () =
  in_memory (fun db ->
    Q.create_member db;
    Q.create_loan db;
    check db;
    check_result_types db)
