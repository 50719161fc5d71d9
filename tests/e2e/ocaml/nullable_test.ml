(* Runs shop statements through the same generated functor over the nullable
   flavour of Tamzo_sqlite (runtime/ocaml/nullable), where every value is an
   option: NULL both ways. *)

module N = Shop.Shop (Tamzo_sqlite)
open Checks

let fill db =
  N.create_customer db;
  N.create_product db;
  N.create_purchase db;
  N.add_customer db ~name:(Some "Ada") ~email:(Some "ada@example.org") ~vip:(Some true)
    ~joined:(Some "2024-01-05 10:00:00");
  N.add_customer db ~name:(Some "Bob") ~email:(Some "bob@example.org") ~vip:(Some false)
    ~joined:(Some "2024-02-10 09:30:00");
  N.add_product db ~_0:(Some 1L) ~_1:(Some "Teapot") ~_2:(Some 2500L) ~_3:(Some 1.25) ~_4:(Some 10L)

let check db =
  N.add_purchase db ~customer:(Some 2L) ~placed:(Some "2024-06-01 00:00:00") ~note:None;
  let id = Tamzo_sqlite.last_insert_rowid db in
  let since k = N.purchases_since db ~customer:(Some 2L) ~since:(Some "2000-01-01") k in
  expect (rows (fun k -> since (fun id placed note -> k (id, placed, note))))
    [ (Some id, Some "2024-06-01 00:00:00", None) ] "None binds NULL, which reads as None";
  let picture value =
    N.set_picture db ~_0:value ~_1:(Some 1L);
    expect (rows (N.picture db ~_0:(Some 1L))) [ value ] "a blob set through an option reads back"
  in
  List.iter picture [ None; Some "\x00b"; Some "" ];
  expect (N.find_customer db ~email:(Some "bob@example.org"))
    (Some (Some 2L, Some "Bob", Some false, Some "2024-02-10 09:30:00")) "values read as Some";
  expect (N.find_customer db ~email:None) None "a NULL parameter matches no row";
  expect (N.customer_count db) (Some (Some 2L)) "a single-row query gives an option of options";
  expect_error (fun () -> N.add_customer db ~name:None ~email:(Some "cy@example.org") ~vip:None ~joined:None)
    "NOT NULL constraint failed" "None reaches the database as NULL";
  expect (Tamzo_sqlite.transaction db (fun () -> N.restock db ~amount:(Some 5L) ~id:(Some 1L); Tamzo_sqlite.changes db))
    1 "the connection's functions are those of the plain flavour"

let () =
  in_memory (fun db ->
    fill db;
    check db)
