(* Compiled also, without its interface, as Tamzo_sqlite_plain under the
   nullable flavour (nullable/tamzo_sqlite.ml), whose Tamzo_traits differs:
   so nothing here names Tamzo_traits. *)

exception Error of string

type statement = Sqlite3.stmt

(* A kept statement is busy while a call runs it, so that a callback running
   the same statement again is refused instead of resetting its rows. *)
type kept = { stmt : statement; mutable busy : bool }

type connection = { db : Sqlite3.db; kept : (string, kept) Hashtbl.t }

let of_db db = { db; kept = Hashtbl.create 16 }
let db c = c.db

let open_db filename =
  try of_db (Sqlite3.db_open filename)
  with Sqlite3.Error msg | Sqlite3.SqliteError msg ->
    raise (Error (Printf.sprintf "cannot open %s: %s" filename msg))

let close c =
  Hashtbl.iter (fun _ k -> ignore (Sqlite3.finalize k.stmt)) c.kept;
  Hashtbl.reset c.kept;
  if not (Sqlite3.db_close c.db) then
    raise (Error ("cannot close the database: " ^ Sqlite3.errmsg c.db))

let fail what sql = raise (Error (Printf.sprintf "%s in \"%s\"" what sql))

let prepared c sql =
  match Hashtbl.find_opt c.kept sql with
  | Some k -> k
  | None ->
      let stmt =
        try Sqlite3.prepare c.db sql
        with Sqlite3.SqliteError msg -> fail ("cannot prepare statement: " ^ msg) sql
      in
      let k = { stmt; busy = false } in
      Hashtbl.add c.kept sql k;
      k

(* One call of a statement: binds, runs [f], and resets on the way out, also
   when [f] or the binder raises. *)
let run c sql set_params f =
  let k = prepared c sql in
  if k.busy then fail "statement is already running" sql;
  k.busy <- true;
  Fun.protect
    ~finally:(fun () ->
      ignore (Sqlite3.reset k.stmt);
      ignore (Sqlite3.clear_bindings k.stmt);
      k.busy <- false)
    (fun () ->
      set_params k.stmt;
      f k.stmt)

let failed c rc sql =
  fail (Printf.sprintf "statement failed: %s (%s)" (Sqlite3.errmsg c.db)
          (Sqlite3.Rc.to_string rc)) sql

(* Advances to the next row: true on a row, false at the end. *)
let step c sql stmt =
  match Sqlite3.step stmt with
  | Sqlite3.Rc.ROW -> true
  | Sqlite3.Rc.DONE -> false
  | rc -> failed c rc sql

let execute c sql set_params =
  run c sql set_params (fun stmt -> while step c sql stmt do () done)

let select c sql set_params callback =
  run c sql set_params (fun stmt -> while step c sql stmt do callback stmt done)

let select1 c sql set_params get_row =
  run c sql set_params (fun stmt ->
      if step c sql stmt then Some (get_row stmt) else None)

let get_column_Int = Sqlite3.column_int64
let get_column_Float = Sqlite3.column_double
let get_column_Bool stmt i = Sqlite3.column_int64 stmt i <> 0L
let get_column_Text = Sqlite3.column_text
let get_column_Blob = Sqlite3.column_blob
let get_column_Datetime = Sqlite3.column_text
let get_column_Any = Sqlite3.column_text

(* Slot k is SQLite's parameter k+1. *)
let bind bind_value stmt slot v =
  match bind_value stmt (slot + 1) v with
  | Sqlite3.Rc.OK -> ()
  | rc ->
      raise (Error (Printf.sprintf "cannot bind parameter slot %d: %s" slot
                      (Sqlite3.Rc.to_string rc)))
  | exception Sqlite3.RangeError (_, count) ->
      raise (Error (Printf.sprintf
        "cannot bind parameter slot %d: the statement has %d parameters \
         (generate with -params unnamed)" slot count))

let set_param_Int = bind Sqlite3.bind_int64
let set_param_Float = bind Sqlite3.bind_double
let set_param_Bool = bind Sqlite3.bind_bool
let set_param_Text = bind Sqlite3.bind_text
let set_param_Blob = bind Sqlite3.bind_blob
let set_param_Datetime = bind Sqlite3.bind_text
let set_param_Any = bind Sqlite3.bind_text

let changes c = Sqlite3.changes c.db
let last_insert_rowid c = Sqlite3.last_insert_rowid c.db

let exec c sql =
  match Sqlite3.exec c.db sql with
  | Sqlite3.Rc.OK -> ()
  | rc -> failed c rc sql

(* A failed COMMIT leaves the transaction open, so it is rolled back too. The
   ROLLBACK's own failure is dropped: SQLite may have ended the transaction
   already, and the caller wants the first exception. *)
let transaction c f =
  exec c "BEGIN";
  match
    let result = f () in
    exec c "COMMIT";
    result
  with
  | result -> result
  | exception e ->
      let backtrace = Printexc.get_raw_backtrace () in
      ignore (Sqlite3.exec c.db "ROLLBACK");
      Printexc.raise_with_backtrace e backtrace
