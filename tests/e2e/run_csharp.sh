#!/usr/bin/env bash
# run_csharp.sh TAMZO SOURCE_DIR WORK_DIR MCS MONO
# The shop namespace generated for C#, compiled with the test and with the
# example, run under Mono over Mono.Data.Sqlite.
tamzo=$1 src=$2 work=$3 mcs=$4 mono=$5
source "$src/tests/e2e/common.sh"
need "$mcs" "$mono"
fresh "$work"

generate "$work/Shop.cs" -gen csharp -name Shop "$src/examples/shop.sql"
refs=(-r:System.Data -r:Mono.Data.Sqlite)
"$mcs" -warnaserror -out:"$work/test.exe" "${refs[@]}" "$work/Shop.cs" "$src/tests/e2e/csharp/Checks.cs" \
  "$src/tests/e2e/csharp/ShopTest.cs"
"$mcs" -warnaserror -out:"$work/example.exe" "${refs[@]}" "$work/Shop.cs" "$src/examples/csharp/Main.cs"
"$mono" "$work/test.exe"
"$mono" "$work/example.exe" > /dev/null
