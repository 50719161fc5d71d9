#!/usr/bin/env bash
# run_install.sh BUILD_DIR SOURCE_DIR CMAKE GENERATOR CXX
# Installs the build into a temporary prefix, then builds the C++ example
# and the library example, copied outside the repository, with
# find_package(tamzo) alone, and checks what they print.
build=$1 src=$2 cmake=$3 generator=$4 cxx=$5
source "$src/tests/e2e/common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cmake" --install "$build" --prefix "$work/prefix" > /dev/null
for file in bin/tamzo share/man/man1/tamzo.1 include/tamzo/sqlite.h include/tamzo/driver/tamzo.h \
            share/tamzo/ocaml/tamzo_traits.ml share/tamzo/ocaml/tamzo_sqlite.ml \
            share/tamzo/ocaml/tamzo_sqlite.mli share/tamzo/ocaml/nullable/tamzo_traits.ml \
            share/tamzo/ocaml/nullable/tamzo_sqlite_plain.ml share/tamzo/ocaml/nullable/tamzo_sqlite.ml \
            share/tamzo/ocaml/nullable/tamzo_sqlite.mli share/tamzo/xml/tamzo.rng; do
  [ -f "$work/prefix/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done

mkdir "$work/project"
cp -r "$src/examples/cxx" "$src/examples/library" "$src/examples/shop.sql" "$work/project/"
"$cmake" -S "$work/project/cxx" -B "$work/project/build" -G "$generator" \
  -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_CXX_COMPILER="$cxx" > /dev/null
"$cmake" --build "$work/project/build"
"$work/project/build/shop" > "$work/report"
diff -u "$src/tests/e2e/install/shop_example.out" "$work/report"

"$cmake" -S "$work/project/library" -B "$work/library" -G "$generator" \
  -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_CXX_COMPILER="$cxx" > /dev/null
"$cmake" --build "$work/library" > /dev/null
(cd "$work/project" && "$work/library/inspect") > "$work/inspect"
diff -u "$src/tests/e2e/install/library_example.out" "$work/inspect"
