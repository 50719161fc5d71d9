(* The traits signature that generated OCaml functors are applied to. *)
module type M = sig
  type connection
  type statement
  type num = int64
  type text = string
  type any = string
  type datetime = float

  val get_column_Int : statement -> int -> num
  val get_column_Text : statement -> int -> text
  val get_column_Blob : statement -> int -> string
  val get_column_Float : statement -> int -> float
  val get_column_Bool : statement -> int -> bool
  val get_column_Datetime : statement -> int -> datetime
  val get_column_Any : statement -> int -> any

  val set_param_Int : statement -> int -> num -> unit
  val set_param_Text : statement -> int -> text -> unit
  val set_param_Blob : statement -> int -> string -> unit
  val set_param_Float : statement -> int -> float -> unit
  val set_param_Bool : statement -> int -> bool -> unit
  val set_param_Datetime : statement -> int -> datetime -> unit
  val set_param_Any : statement -> int -> any -> unit

  val select : connection -> string -> (statement -> unit) -> (statement -> unit) -> unit
  val select1 : connection -> string -> (statement -> unit) -> (statement -> 'a) -> 'a option
  val execute : connection -> string -> (statement -> unit) -> int64
end
