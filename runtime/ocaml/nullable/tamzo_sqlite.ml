include Tamzo_sqlite_plain

(* The binding tells NULL only by a column's value; the plain reader then
   converts it as SQLite does. *)
let read get stmt i =
  match Sqlite3.column stmt i with
  | Sqlite3.Data.NULL -> None
  | _ -> Some (get stmt i)

let get_column_Int = read get_column_Int
let get_column_Float = read get_column_Float
let get_column_Bool = read get_column_Bool
let get_column_Text = read get_column_Text
let get_column_Blob = read get_column_Blob
let get_column_Datetime = read get_column_Datetime
let get_column_Any = read get_column_Any

let set set_value stmt slot = function
  | None -> bind Sqlite3.bind stmt slot Sqlite3.Data.NULL
  | Some v -> set_value stmt slot v

let set_param_Int = set set_param_Int
let set_param_Float = set set_param_Float
let set_param_Bool = set set_param_Bool
let set_param_Text = set set_param_Text
let set_param_Blob = set set_param_Blob
let set_param_Datetime = set set_param_Datetime
let set_param_Any = set set_param_Any
