(* A shop report: fills an in-memory database through the statements of
   ../shop.sql (generated module Shop) and prints what the queries return. *)

module Q = Shop.Shop (Tamzo_sqlite)

let () =
  let db = Tamzo_sqlite.open_db ":memory:" in
  Q.create_customer db;
  Q.create_product db;
  Q.create_purchase db;
  Q.create_line db;
  Q.add_customer db ~name:"Ada" ~email:"ada@example.org" ~vip:true ~joined:"2024-01-05 10:00:00";
  Q.add_customer db ~name:"Bob" ~email:"bob@example.org" ~vip:false ~joined:"2024-02-10 09:30:00";
  Q.add_product db ~_0:1L ~_1:"Teapot" ~_2:2500L ~_3:1.25 ~_4:10L;
  Q.add_product db ~_0:2L ~_1:"Cup" ~_2:800L ~_3:0.25 ~_4:40L;
  Q.add_purchase db ~customer:1L ~placed:"2024-04-01 08:00:00" ~note:"first";
  Q.add_line db ~purchase_id:1L ~product_id:1L ~quantity:2L;
  Q.add_line db ~purchase_id:1L ~product_id:2L ~quantity:4L;

  Option.iter (Printf.printf "%Ld customers\n") (Q.customer_count db);

  (match Q.find_customer db ~email:"ada@example.org" with
   | Some (id, name, vip, joined) ->
       Printf.printf "customer %Ld: %s%s, since %s\n" id name (if vip then " (VIP)" else "") joined
   | None -> print_endline "no such customer");

  print_endline "purchase 1:";
  Q.purchase_lines db ~purchase:1L (fun title quantity total ->
      Printf.printf "  %2Ld x %-8s %8.2f\n" quantity title (Int64.to_float total /. 100.));

  Q.customer_totals db ~minimum:0L (fun name lines spent ->
      Printf.printf "%s bought %Ld lines for %.2f\n" name lines (Int64.to_float spent /. 100.));

  Tamzo_sqlite.close db
