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
    "the blanks that begin a line of the SQL text reach the database"

let () =
  in_memory (fun db ->
    Q.create_member db;
    Q.create_loan db;
    check db)
