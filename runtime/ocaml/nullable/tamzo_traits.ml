(* The nullable flavour of the signature that tamzo's generated OCaml
   functors take as their traits module [T]: every value a column reads as or
   a parameter takes is an option, SQL NULL being [None]. The functions are
   those of the plain flavour (../tamzo_traits.ml, which describes them); the
   generated code is the same for both, since it never names a value type. *)

module type M = sig
  type connection
  type statement

  val execute : connection -> string -> (statement -> unit) -> unit

  val select :
    connection -> string -> (statement -> unit) -> (statement -> unit) -> unit

  val select1 :
    connection -> string -> (statement -> unit) -> (statement -> 'a) -> 'a option

  val get_column_Int : statement -> int -> int64 option
  val get_column_Text : statement -> int -> string option
  val get_column_Blob : statement -> int -> string option
  val get_column_Float : statement -> int -> float option
  val get_column_Bool : statement -> int -> bool option
  val get_column_Datetime : statement -> int -> string option
  val get_column_Any : statement -> int -> string option

  val set_param_Int : statement -> int -> int64 option -> unit
  val set_param_Text : statement -> int -> string option -> unit
  val set_param_Blob : statement -> int -> string option -> unit
  val set_param_Float : statement -> int -> float option -> unit
  val set_param_Bool : statement -> int -> bool option -> unit
  val set_param_Datetime : statement -> int -> string option -> unit
  val set_param_Any : statement -> int -> string option -> unit
end
