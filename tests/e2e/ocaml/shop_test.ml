(* Runs the shop statements through the generated functor and the shipped
   Tamzo_sqlite traits against an in-memory database and checks the rows. *)

module Q = Shop.Shop (Tamzo_sqlite)
open Checks

let fill db =
  Q.create_customer db;
  Q.create_product db;
  Q.create_purchase db;
  Q.create_line db;
  Q.create_index_purchase_by_customer db;
  Q.create_stock_value db;
  Q.add_customer db ~name:"Ada" ~email:"ada@example.org" ~vip:true ~joined:"2024-01-05 10:00:00";
  Q.add_customer db ~name:"Bob" ~email:"bob@example.org" ~vip:false ~joined:"2024-02-10 09:30:00";
  Q.add_customer db ~name:"Cy" ~email:"cy@example.org" ~vip:false ~joined:"2024-03-01 12:00:00";
  Q.add_product db ~_0:1L ~_1:"Teapot" ~_2:2500L ~_3:1.25 ~_4:10L;
  Q.add_product db ~_0:2L ~_1:"Cup" ~_2:800L ~_3:0.25 ~_4:0L;
  Q.add_product db ~_0:3L ~_1:"Kettle" ~_2:4000L ~_3:1.5 ~_4:0L;
  Q.add_product db ~_0:4L ~_1:"Spoon" ~_2:150L ~_3:0.0625 ~_4:100L;
  Q.add_purchase db ~customer:1L ~placed:"2024-04-01 08:00:00" ~note:"first";
  Q.add_purchase db ~customer:2L ~placed:"2024-04-02 09:00:00" ~note:"gift";
  Q.add_purchase db ~customer:1L ~placed:"2024-05-01 10:00:00" ~note:"again";
  Q.add_line db ~purchase_id:1L ~product_id:1L ~quantity:2L;
  Q.add_line db ~purchase_id:1L ~product_id:2L ~quantity:4L;
  Q.add_line db ~purchase_id:2L ~product_id:2L ~quantity:1L;
  Q.add_line db ~purchase_id:3L ~product_id:4L ~quantity:10L;
  Q.restock db ~amount:5L ~id:2L;
  Q.mark_urgent db ~id:2L

let check_queries db =
  expect (Q.find_customer db ~email:"bob@example.org")
    (Some (2L, "Bob", false, "2024-02-10 09:30:00")) "find_customer of a single row";
  expect (Q.find_customer db ~email:"nobody@example.org") None
    "find_customer of an unknown address gives None";
  expect (Q.customer_count db) (Some 3L) "customer_count";
  expect (rows (fun k -> Q.products_page db ~limit:2L ~offset:1L (fun id title price weight -> k (id, title, price, weight))))
    [ (3L, "Kettle", 4000L, 1.5); (4L, "Spoon", 150L, 0.0625) ] "products_page LIMIT 2 OFFSET 1";
  expect (rows (fun k -> Q.products_near db ~price:850L (fun id _ -> k id)))
    [ 2L ] "products_near binds ~price at both places";
  expect (rows (fun k -> Q.purchases_since db ~customer:1L ~since:"2024-04-15 00:00:00" (fun id placed note -> k (id, placed, note))))
    [ (3L, "2024-05-01 10:00:00", "again") ] "purchases_since";
  expect (rows (fun k -> Q.purchases_since db ~customer:2L ~since:"2000-01-01 00:00:00" (fun _ _ note -> k note)))
    [ {|don't "wait" \n C:\queue\|} ] "quotes and backslashes of the SQL text reach the database";
  let lines purchase = rows (fun k -> Q.purchase_lines db ~purchase (fun title quantity total -> k (title, quantity, total))) in
  expect (lines 1L) [ ("Cup", 4L, 3200L); ("Teapot", 2L, 5000L) ] "purchase_lines of a multi-line join";
  expect (rows (fun k -> Q.customer_totals db ~minimum:1000L (fun name n spent -> k (name, n, spent))))
    [ ("Ada", 3L, 9700L) ] "customer_totals: aggregates with GROUP BY and HAVING";
  expect (rows (fun k -> Q.stock_report db (fun title worth -> k (title, worth))))
    [ ("Teapot", 25000L); ("Spoon", 15000L); ("Cup", 4000L) ] "stock_report over the view";
  Q.drop_unsold db;
  expect (List.length (rows (fun k -> Q.products_page db ~limit:10L ~offset:0L (fun id _ _ _ -> k id)))) 3
    "drop_unsold deletes the product without stock or lines";
  Q.cancel_purchase db ~_0:1L;
  expect (lines 1L) [] "cancel_purchase deletes the lines";
  let picture = "\x89\x00\xff" in
  Q.set_picture db ~_0:picture ~_1:1L;
  expect (rows (fun k -> Q.picture db ~_0:1L k)) [ picture ] "a blob holding a zero byte comes back whole"

let check_errors db =
  expect_error (fun () -> Q.create_customer db) "table customer already exists" "a failing statement raises";
  expect_error (fun () -> Q.add_customer db ~name:"Eve" ~email:"ada@example.org" ~vip:false ~joined:"2024-06-01 00:00:00")
    "UNIQUE constraint failed" "a constraint violation raises";
  (* The failed call was reset: the statement runs again. *)
  Q.add_customer db ~name:"Eve" ~email:"eve@example.org" ~vip:false ~joined:"2024-06-01 00:00:00";
  expect_error (fun () -> Q.products_near db ~price:850L (fun _ _ -> Q.products_near db ~price:850L (fun _ _ -> ())))
    "already running" "a callback cannot rerun its own statement"

(* The runtime around the generated code: 64-bit values, callbacks that raise
   or run their statement again, changes, last_insert_rowid and transactions
   (NULL as an option: nullable_test.ml). *)

(* A traits module of one's own, sealed by the signature, fits the functor as
   it is. *)
module Sealed : Tamzo_traits.M with type connection = Tamzo_sqlite.connection = Tamzo_sqlite
module P = Shop.Shop (Sealed)

let raised f = match f () with () -> "nothing" | exception Exit -> "Exit"

let check_calls db =
  let keys = [ 9780156012195L; Int64.max_int ] in
  List.iter (fun id ->
      Q.add_product db ~_0:id ~_1:"Atlas" ~_2:123456L ~_3:1.0 ~_4:0L;
      expect (Tamzo_sqlite.last_insert_rowid db) id "last_insert_rowid gives the key just inserted")
    keys;
  expect (rows (fun k -> Q.products_near db ~price:123456L (fun id _ -> k id))) keys
    "64-bit keys are bound and read back whole";
  Q.drop_unsold db;
  List.iter (fun (id, want) ->
      Q.restock db ~amount:0L ~id;
      expect (Tamzo_sqlite.changes db) want (Printf.sprintf "changes after an UPDATE of id %Ld" id))
    [ (1L, 1); (999L, 0) ];
  expect (raised (fun () -> Q.products_near db ~price:850L (fun _ _ -> raise Exit))) "Exit"
    "the exception of a callback reaches the caller as it is";
  expect (rows (fun k -> Q.products_near db ~price:850L (fun id _ -> k id))) [ 2L ]
    "the statement runs again after its callback raised";
  let page k = Q.products_page db ~limit:10L ~offset:0L (fun id _ _ _ -> k id) in
  let outer = rows (fun k -> page (fun id ->
      expect_error (fun () -> page ignore)
        "statement is already running in \"SELECT id, title, price, weight FROM product"
        "a rerun from the callback is refused, naming the statement";
      k id)) in
  expect (outer, List.length outer) (rows page, 3) "the outer statement hands over every row";
  expect (P.customer_count db) (Q.customer_count db) "a module sealed by Tamzo_traits.M runs the statements"

let check_transaction db =
  let add name = Q.add_customer db ~name ~email:(name ^ "@example.org") ~vip:false ~joined:"2024-07-01 00:00:00" in
  let known name = Q.find_customer db ~email:(name ^ "@example.org") <> None in
  expect (raised (fun () -> Tamzo_sqlite.transaction db (fun () -> add "gus"; raise Exit))) "Exit"
    "the exception that ends a transaction reaches the caller";
  expect (known "gus") false "an exception rolls the transaction back";
  expect_error (fun () -> Tamzo_sqlite.transaction db (fun () -> add "hal"; add "hal"))
    "UNIQUE constraint failed" "a failing statement ends the transaction";
  expect (known "hal") false "a failing statement rolls back the statements before it";
  expect_error (fun () -> Tamzo_sqlite.transaction db (fun () -> Tamzo_sqlite.transaction db ignore))
    "within a transaction" "transactions do not nest";
  expect (Tamzo_sqlite.transaction db (fun () -> add "ivy"; 42)) 42 "a transaction gives the result of its function";
  expect (known "ivy") true "a transaction commits when its function returns"

let () =
  in_memory (fun db ->
    fill db;
    check_queries db;
    check_errors db;
    check_calls db;
    check_transaction db)
