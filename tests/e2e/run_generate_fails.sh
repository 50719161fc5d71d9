#!/usr/bin/env bash
# run_generate_fails.sh TAMZO SOURCE_DIR WORK_DIR CMAKE GENERATOR
# tamzo_generate() on SQL with a statement that does not parse: the build
# fails, shows tamzo's report and leaves no generated header behind.
tamzo=$1 src=$2 work=$3 cmake=$4 generator=$5
source "$src/tests/e2e/common.sh"
fresh "$work"

"$cmake" -S "$src/tests/e2e/generate_fails" -B "$work" -G "$generator" \
  -DTAMZO_SOURCE_DIR="$src" -DTAMZO_EXECUTABLE="$tamzo" > /dev/null
if "$cmake" --build "$work" > "$work/log" 2>&1; then
  echo "the build succeeded although a statement does not parse" >&2
  exit 1
fi
grep -q 'missing attribute : nosuch' "$work/log" || { cat "$work/log"; echo "no report of the statement" >&2; exit 1; }
[ ! -e "$work/tamzo/bad.h" ] || { echo "a header was left behind" >&2; exit 1; }
