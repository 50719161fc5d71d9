#!/usr/bin/env bash
# Runs one golden case: tamzo over a case directory, compared with the
# expected standard output, standard error and exit status.
#
#   run_case.sh TAMZO CASE_DIR VARIANT HOME_URL PROJECT_DIR
#
# VARIANT is a -gen language (the run gets "-gen VARIANT") or "run" (no -gen).
# A case with an "inputs" file runs in PROJECT_DIR, the files it lists being
# named from there; others run in their own directory.
# With TAMZO_UPDATE_GOLDENS=1 the expected files are rewritten instead.
set -uo pipefail

tamzo=$1 dir=$2 variant=$3 home_url=$4 project=$5
cd "$dir" || exit 2

args=()
[ -f args ] && mapfile -t args < args
[ "$variant" = run ] || args+=(-gen "$variant")
run_in=.
if [ -f inputs ]; then
  mapfile -t -O ${#args[@]} args < inputs
  run_in=$project
fi
[ -f input.sql ] && args+=("$(realpath --relative-to="$run_in" input.sql)")
stdin=/dev/null
[ -f stdin ] && stdin=$PWD/stdin

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$run_in" && exec -a tamzo "$tamzo" "${args[@]}") < "$stdin" > "$tmp/out" 2> "$tmp/err"
echo $? > "$tmp/status"

# Time stamps and the configured web address vary between runs and builds.
normalize() {
  sed -e 's/[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]T[0-9][0-9]:[0-9][0-9]Z/<time>/g' \
      -e "s|$(printf '%s' "$home_url" | sed 's/[][\.*^$|]/\\&/g')|<home-url>|g" "$1"
}
normalize "$tmp/out" > "$tmp/out.n"
normalize "$tmp/err" > "$tmp/err.n"

if [ "${TAMZO_UPDATE_GOLDENS:-}" = 1 ]; then
  cp "$tmp/out.n" "$variant.out"
  if [ -s "$tmp/err.n" ]; then cp "$tmp/err.n" "$variant.err"; else rm -f "$variant.err"; fi
  if [ "$(cat "$tmp/status")" != 0 ]; then cp "$tmp/status" "$variant.status"; else rm -f "$variant.status"; fi
  exit 0
fi

expected_err=/dev/null
[ -f "$variant.err" ] && expected_err=$variant.err
expected_status=0
[ -f "$variant.status" ] && expected_status=$(cat "$variant.status")

fail=0
diff -u "$variant.out" "$tmp/out.n" || fail=1
diff -u "$expected_err" "$tmp/err.n" || fail=1
if [ "$(cat "$tmp/status")" != "$expected_status" ]; then
  echo "exit status: expected $expected_status, got $(cat "$tmp/status")"
  fail=1
fi
exit $fail
