(* What the OCaml end-to-end programs share: the checks that report and count
   a failure, and the run of a program's checks over an in-memory database. *)

let failures = ref 0

let expect got want what =
  if got <> want then begin
    Printf.printf "FAIL: %s\n" what;
    incr failures
  end

(* Expects [f] to raise [Tamzo_sqlite.Error] with [part] in its message. *)
let expect_error f part what =
  match f () with
  | () -> Printf.printf "FAIL: %s: no error\n" what; incr failures
  | exception Tamzo_sqlite.Error msg ->
      let n = String.length part in
      let rec found i = i + n <= String.length msg && (String.sub msg i n = part || found (i + 1)) in
      if not (found 0) then begin
        Printf.printf "FAIL: %s: unexpected message: %s\n" what msg;
        incr failures
      end

(* The rows a callback-style statement hands over, in order. *)
let rows run =
  let acc = ref [] in
  run (fun row -> acc := row :: !acc);
  List.rev !acc

(* Runs [body] over a fresh in-memory database and exits 1 if a check failed. *)
let in_memory body =
  let db = Tamzo_sqlite.open_db ":memory:" in
  body db;
  Tamzo_sqlite.close db;
  if !failures > 0 then exit 1;
  print_endline "all checks passed"
