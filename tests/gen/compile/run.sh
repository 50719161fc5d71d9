#!/usr/bin/env bash
# Generates code for a .sql file and compiles it with the target's compiler.
#
#   run.sh TAMZO SQL_FILE TARGET
#
# TARGET is one of cxx-g++, cxx-clang++, java, csharp, caml, or run-g++ and
# run-clang++ (C++ from tamzo without options, the default). The run fails
# when tamzo reports anything on standard error (a statement of the input
# that did not parse would otherwise go unnoticed) or the compiler fails.
set -euo pipefail

tamzo=$1 sql=$(realpath "$2") target=$3
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

generate() {
  "$tamzo" "$@" "$sql" > generated 2> errors
  if [ -s errors ]; then
    cat errors
    exit 1
  fi
}

case $target in
  cxx-* | run-*)
    if [ "${target%%-*}" = cxx ]; then generate -gen cxx; else generate; fi
    mv generated generated.h
    # The fixture has a use file calling every statement; other inputs are
    # only instantiated.
    use=$here/use_$(basename "$sql" .sql).cpp
    [ -f "$use" ] || use=$here/instantiate.cpp
    "${target#*-}" -std=c++17 -Wall -Wextra -Werror -fsyntax-only -I"$here" -I. "$use"
    ;;
  java)
    generate -gen java
    mv generated tamzo.java
    javac -Werror -d classes tamzo.java
    ;;
  csharp)
    generate -gen csharp
    mv generated tamzo.cs
    mcs -warnaserror -target:library -r:System.Data.dll -out:tamzo.dll tamzo.cs
    ;;
  caml)
    generate -gen caml
    mv generated generated.ml
    cp "$here/tamzo_traits.ml" .
    ocamlfind ocamlc -w +a-70 -warn-error +a -c tamzo_traits.ml generated.ml
    ;;
  *)
    echo "unknown target $target" >&2
    exit 2
    ;;
esac
