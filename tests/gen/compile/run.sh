#!/usr/bin/env bash
# Generates code for a .sql file and compiles it with the target's compiler.
#
#   run.sh TAMZO SOURCE TARGET
#
# SOURCE is a .sql file, or a golden case directory whose expected output for
# the target's language is compiled instead (tests/golden/cases/sample-*).
# TARGET is one of cxx-g++, cxx-clang++, java, csharp, caml, run-g++ and
# run-clang++ (C++ from tamzo without options, the default), or cxx11-g++ and
# cxx11-clang++ (C++11 with trigraphs on, the module instantiated only). The run fails
# when tamzo reports anything on standard error (a statement of the input
# that did not parse would otherwise go unnoticed) but the warnings that
# NAME.err beside NAME.sql holds, or when the compiler fails.
# Each input's module is compiled on its own: they all take the same name.
set -euo pipefail
shopt -s nullglob

tamzo=$1 source=$(realpath "$2") target=$3
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

# generate LANGUAGE [OPTION...]: the code for SOURCE, split into files
# module.1, module.2, ... at the first line of each module's header.
generate() {
  local language=$1
  shift
  if [ -d "$source" ]; then
    cp "$source/$language.out" generated
  else
    # Run beside the source, whose diagnostics then name it as NAME.err does.
    (cd "$(dirname "$source")" && "$tamzo" "$@" "$(basename "$source")") > generated 2> errors
    expected=${source%.sql}.err
    [ -f "$expected" ] || expected=/dev/null
    diff -u "$expected" errors
  fi
  awk '/DO NOT EDIT MANUALLY/ { n++ } { print > ("module." n) }' generated
}

case $target in
  cxx-* | cxx11-* | run-*)
    if [ "${target%%-*}" = run ]; then generate cxx; else generate cxx -gen cxx; fi
    # The fixture has a use file calling every statement; other inputs are
    # only instantiated.
    use=$here/use_$(basename "$source" .sql).cpp
    [ -f "$use" ] || use=$here/instantiate.cpp
    standard=(-std=c++17)
    if [ "${target%%-*}" = cxx11 ]; then
      standard=(-std=c++11 -trigraphs)
      use=$here/instantiate.cpp
    fi
    for module in module.*; do
      cp "$module" generated.h
      "${target#*-}" "${standard[@]}" -Wall -Wextra -Werror -fsyntax-only -I"$here" -I. "$use"
    done
    ;;
  java)
    generate java -gen java
    for module in module.*; do
      mkdir "$module.java"
      cp "$module" "$module.java/tamzo.java"
      javac -encoding UTF-8 -Xlint:all -Werror -d "$module.java/classes" "$module.java/tamzo.java"
    done
    ;;
  csharp)
    generate csharp -gen csharp
    for module in module.*; do
      cp "$module" tamzo.cs
      mcs -warnaserror -warn:4 -target:library -r:System.Data.dll -out:tamzo.dll tamzo.cs
    done
    ;;
  caml)
    generate caml -gen caml
    # The same code serves both flavours of the shipped signature, plain
    # values and options, since it never names a value type.
    for traits in "$here"/../../../runtime/ocaml/{,nullable/}tamzo_traits.ml; do
      cp "$traits" .
      for module in module.*; do
        cp "$module" generated.ml
        ocamlfind ocamlc -w +a-70 -warn-error +a -c tamzo_traits.ml generated.ml
      done
    done
    ;;
  *)
    echo "unknown target $target" >&2
    exit 2
    ;;
esac
