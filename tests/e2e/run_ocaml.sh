#!/usr/bin/env bash
# run_ocaml.sh TAMZO SOURCE_DIR WORK_DIR OCAMLFIND
# The shop functor generated for OCaml, applied to the shipped Tamzo_sqlite
# traits and compiled with the test and with the example.
tamzo=$1 src=$2 work=$3 ocamlfind=$4
source "$src/tests/e2e/common.sh"
need "$ocamlfind"
fresh "$work"

generate "$work/shop.ml" -gen caml -name shop -params unnamed "$src/examples/shop.sql"
cp "$src"/runtime/ocaml/tamzo_* "$src/tests/e2e/ocaml/checks.ml" "$src/tests/e2e/ocaml/shop_test.ml" \
  "$src/examples/ocaml/main.ml" "$work/"
cd "$work"
runtime=(tamzo_traits.ml tamzo_sqlite.mli tamzo_sqlite.ml shop.ml)
# Every warning an error, but for the style warnings a functor's code cannot
# sensibly avoid (fragile matches, disambiguation, missing interface files).
flags=(-w +a-4-40-41-42-44-45-70 -warn-error +a)
"$ocamlfind" ocamlopt "${flags[@]}" -package sqlite3 -linkpkg "${runtime[@]}" checks.ml shop_test.ml -o shop_test
"$ocamlfind" ocamlopt "${flags[@]}" -package sqlite3 -linkpkg "${runtime[@]}" main.ml -o example
./shop_test
./example > /dev/null
