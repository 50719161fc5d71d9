(* The signature that tamzo's generated OCaml functors take as their traits
   module [T]: the generated code binds parameters and reads columns only
   through these functions and leaves all database work to them. *)

module type M = sig
  (** A database handle, the first argument of every generated function. *)
  type connection

  (** A prepared statement, handed to the parameter binder and to the column
      readers. *)
  type statement

  (** [execute db sql set_params] prepares [sql] (or takes it prepared
      earlier), binds its parameters with [set_params] and runs it to its end.
      Raises on any database failure. *)
  val execute : connection -> string -> (statement -> unit) -> unit

  (** [select db sql set_params callback] runs a query and calls [callback]
      on each row, in the order the database returns them. Raises on any
      database failure and lets exceptions of [callback] through. *)
  val select :
    connection -> string -> (statement -> unit) -> (statement -> unit) -> unit

  (** [select1 db sql set_params get_row] runs a single-row query: [Some] of
      what [get_row] makes of its first row, [None] when it returns no row. *)
  val select1 :
    connection -> string -> (statement -> unit) -> (statement -> 'a) -> 'a option

  (** Column readers: the column at the index counted from 0 of the current
      row. *)

  val get_column_Int : statement -> int -> int64
  val get_column_Text : statement -> int -> string
  val get_column_Blob : statement -> int -> string
  val get_column_Float : statement -> int -> float
  val get_column_Bool : statement -> int -> bool
  val get_column_Datetime : statement -> int -> string
  val get_column_Any : statement -> int -> string

  (** Parameter binders: [set_param_Int stmt slot v] binds [v] to the
      placeholder slot counted from 0. *)

  val set_param_Int : statement -> int -> int64 -> unit
  val set_param_Text : statement -> int -> string -> unit
  val set_param_Blob : statement -> int -> string -> unit
  val set_param_Float : statement -> int -> float -> unit
  val set_param_Bool : statement -> int -> bool -> unit
  val set_param_Datetime : statement -> int -> string -> unit
  val set_param_Any : statement -> int -> string -> unit
end
