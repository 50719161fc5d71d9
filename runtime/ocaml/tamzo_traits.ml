(* The signatures of the traits modules [T] that tamzo's generated OCaml
   functors take: the generated code binds parameters and reads columns only
   through these functions and leaves all database work to them.

   A generated functor takes any module of signature [S], whose value types
   are wrapped in ['a value]: [M] for plain values (SQL NULL reads as 0, false
   or ""), [Nullable] for options (NULL reads and binds as [None]). *)

module type S = sig
  (** A database handle, the first argument of every generated function. *)
  type connection

  (** A prepared statement, handed to the parameter binder and to the column
      readers. *)
  type statement

  (** What a column reads as and a parameter takes, of the OCaml type ['a]
      (int64 for Int, string for Text, ...). *)
  type 'a value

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

  val get_column_Int : statement -> int -> int64 value
  val get_column_Text : statement -> int -> string value
  val get_column_Blob : statement -> int -> string value
  val get_column_Float : statement -> int -> float value
  val get_column_Bool : statement -> int -> bool value
  val get_column_Datetime : statement -> int -> string value
  val get_column_Any : statement -> int -> string value

  (** Parameter binders: [set_param_Int stmt slot v] binds [v] to the
      placeholder slot counted from 0. *)

  val set_param_Int : statement -> int -> int64 value -> unit
  val set_param_Text : statement -> int -> string value -> unit
  val set_param_Blob : statement -> int -> string value -> unit
  val set_param_Float : statement -> int -> float value -> unit
  val set_param_Bool : statement -> int -> bool value -> unit
  val set_param_Datetime : statement -> int -> string value -> unit
  val set_param_Any : statement -> int -> string value -> unit
end

(** Plain values: [get_column_Int : statement -> int -> int64] and so on,
    without a [value] type. *)
module type M = S with type 'a value := 'a

(** Every value an option: NULL reads as [None], and [None] binds NULL. *)
module type Nullable = S with type 'a value = 'a option

(** A module of signature [M] with the [value] type that the generated
    functors ask for: [Shop.Shop (Tamzo_traits.Plain (My_traits))]. *)
module Plain (T : M) = struct
  include T

  type 'a value = 'a
end
