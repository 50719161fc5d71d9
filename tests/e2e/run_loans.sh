#!/usr/bin/env bash
# run_loans.sh LANGUAGE TAMZO SOURCE_DIR WORK_DIR TOOL...
# The code generated from loans.sql for LANGUAGE (java, csharp or caml),
# compiled with its test and run against SQLite. The tools are those of
# run_java.sh, run_csharp.sh and run_ocaml.sh: JAVAC JAVA JDBC_JAR, MCS MONO,
# or OCAMLFIND.
language=$1 tamzo=$2 src=$3 work=$4
shift 4
source "$src/tests/e2e/common.sh"
need "$@"
fresh "$work"
sql=$src/tests/e2e/loans.sql

case $language in
  java)
    javac=$1 java=$2 jar=$3
    generate "$work/Loans.java" -gen java -name Loans "$sql"
    "$javac" -Xlint:all -Werror -d "$work/classes" "$work/Loans.java" "$src/tests/e2e/java/Checks.java" \
      "$src/tests/e2e/java/LoansTest.java"
    "$java" -cp "$work/classes:$jar" LoansTest
    ;;
  csharp)
    mcs=$1 mono=$2
    generate "$work/Loans.cs" -gen csharp -name Loans "$sql"
    "$mcs" -warnaserror -out:"$work/test.exe" -r:System.Data -r:Mono.Data.Sqlite \
      "$work/Loans.cs" "$src/tests/e2e/csharp/Checks.cs" "$src/tests/e2e/csharp/LoansTest.cs"
    "$mono" "$work/test.exe"
    ;;
  caml)
    ocamlfind=$1
    generate "$work/loans.ml" -gen caml -name loans -params unnamed "$sql"
    cp "$src"/runtime/ocaml/tamzo_* "$src/tests/e2e/ocaml/checks.ml" "$src/tests/e2e/ocaml/loans_test.ml" "$work/"
    cd "$work"
    # The warnings of run_ocaml.sh.
    "$ocamlfind" ocamlopt -w +a-4-40-41-42-44-45-70 -warn-error +a -package sqlite3 -linkpkg \
      tamzo_traits.ml tamzo_sqlite.mli tamzo_sqlite.ml loans.ml checks.ml loans_test.ml -o loans_test
    ./loans_test
    ;;
  *)
    echo "unknown language: $language" >&2
    exit 1
    ;;
esac
