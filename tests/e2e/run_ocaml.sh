#!/usr/bin/env bash
# run_ocaml.sh TAMZO SOURCE_DIR WORK_DIR OCAMLFIND
# The shop functor generated for OCaml, applied to the shipped Tamzo_sqlite
# traits and compiled with the test and with the example; then the same
# functor over the nullable flavour (runtime/ocaml/nullable), compiled with
# its own test in a directory of its own, laid out as it is installed.
tamzo=$1 src=$2 work=$3 ocamlfind=$4
source "$src/tests/e2e/common.sh"
need "$ocamlfind"
fresh "$work"
mkdir "$work/nullable"

generate "$work/shop.ml" -gen caml -name shop -params unnamed "$src/examples/shop.sql"
cp "$src"/runtime/ocaml/tamzo_* "$src/tests/e2e/ocaml/checks.ml" "$src/tests/e2e/ocaml/shop_test.ml" \
  "$src/examples/ocaml/main.ml" "$work/"
cp "$src"/runtime/ocaml/nullable/tamzo_* "$work/shop.ml" "$src/tests/e2e/ocaml/checks.ml" \
  "$src/tests/e2e/ocaml/nullable_test.ml" "$work/nullable/"
cp "$src/runtime/ocaml/tamzo_sqlite.ml" "$work/nullable/tamzo_sqlite_plain.ml"
cd "$work"
runtime=(tamzo_traits.ml tamzo_sqlite.mli tamzo_sqlite.ml shop.ml)
# Every warning an error, but for the style warnings a functor's code cannot
# sensibly avoid (fragile matches, disambiguation, missing interface files).
flags=(-w +a-4-40-41-42-44-45-70 -warn-error +a)
"$ocamlfind" ocamlopt "${flags[@]}" -package sqlite3 -linkpkg "${runtime[@]}" checks.ml shop_test.ml -o shop_test
"$ocamlfind" ocamlopt "${flags[@]}" -package sqlite3 -linkpkg "${runtime[@]}" main.ml -o example
./shop_test
./example > /dev/null
cd nullable
"$ocamlfind" ocamlopt "${flags[@]}" -package sqlite3 -linkpkg \
  tamzo_traits.ml tamzo_sqlite_plain.ml tamzo_sqlite.mli tamzo_sqlite.ml shop.ml checks.ml nullable_test.ml \
  -o nullable_test
./nullable_test
