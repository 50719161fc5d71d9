(* Traits for tamzo's generated OCaml functors over the sqlite3 binding, every
   value an option: NULL reads as [None] and [None] binds NULL.

     let db = Tamzo_sqlite.open_db ":memory:" in
     let module Q = Shop.Shop (Tamzo_sqlite) in
     Q.add_purchase db ~customer:(Some 1L) ~placed:(Some "2024-04-01") ~note:None

   The plain implementation (../tamzo_sqlite.ml, compiled alongside as
   Tamzo_sqlite_plain) does the database work, and its interface
   (../tamzo_sqlite.mli) describes the functions below. *)

include Tamzo_traits.M with type statement = Sqlite3.stmt

exception Error of string

val open_db : string -> connection
val of_db : Sqlite3.db -> connection
val db : connection -> Sqlite3.db
val close : connection -> unit
val changes : connection -> int
val last_insert_rowid : connection -> int64
val transaction : connection -> (unit -> 'a) -> 'a
