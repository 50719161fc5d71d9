(* Traits for tamzo's generated OCaml functors over the sqlite3 binding:

     let db = Tamzo_sqlite.open_db ":memory:" in
     let module Q = Shop.Shop (Tamzo_sqlite) in
     Q.add_customer db ~name:"Ada" ~email:"ada@example.org" ~vip:true
       ~joined:"2024-01-05 10:00:00";
     Q.purchase_lines db ~purchase:1L (fun title quantity total -> ...)

   Every statement text is prepared once per connection, kept, and reset
   after each call. Failures raise [Error]. Generate the code with
   "-params unnamed": slot k is bound to SQLite's parameter k+1, and SQLite
   numbers a repeated @name only once. SQL NULL reads as 0, false or "" (the
   nullable flavour, in nullable/, reads and binds every value as an option,
   with NULL as [None]). Datetime and Any values are SQLite's text forms;
   blobs are byte strings. *)

include Tamzo_traits.M with type statement = Sqlite3.stmt

(** A failed database operation: what was being done, SQLite's message and
    the statement text. *)
exception Error of string

(** [open_db filename] opens a database (":memory:" for a private in-memory
    one). Raises [Error] when SQLite cannot open it. *)
val open_db : string -> connection

(** A connection over a database the caller opened (and closes). *)
val of_db : Sqlite3.db -> connection

(** The underlying handle, for calls this module does not offer. *)
val db : connection -> Sqlite3.db

(** Finalizes the kept statements and closes the database; the connection
    cannot be used afterwards. Raises [Error] when SQLite refuses to close. *)
val close : connection -> unit

(** The number of rows that the last INSERT, UPDATE or DELETE changed. *)
val changes : connection -> int

(** The rowid of the row that the last successful INSERT added. *)
val last_insert_rowid : connection -> int64

(** [transaction db f] runs [f ()] between BEGIN and COMMIT and returns its
    result. When [f] raises, or COMMIT fails, the transaction is rolled back
    and the exception goes on to the caller. Transactions do not nest: BEGIN
    inside one raises [Error]. *)
val transaction : connection -> (unit -> 'a) -> 'a
