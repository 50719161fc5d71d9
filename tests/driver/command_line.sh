#!/usr/bin/env bash
# command_line.sh TAMZO
# The program among its surroundings: a write to standard output that fails
# (disk full, closed pipe, closed descriptor) fails the run on every path that
# writes there, and SOURCE_DATE_EPOCH sets the header's time stamp.
set -uo pipefail
tamzo=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2

printf 'CREATE TABLE t (a INT);\nSELECT a FROM t WHERE a = @a;\n' > small.sql
{
  echo 'CREATE TABLE t (a INT, b TEXT);'
  for i in $(seq 2000); do echo "SELECT a, b FROM t WHERE a = @a$i;"; done
} > big.sql

fail=0
# expect NAME STATUS STDERR COMMAND...: runs COMMAND, compares its exit status
# and standard error.
expect() {
  local name=$1 status=$2 err=$3
  shift 3
  "$@" 2> err
  local got=$?
  if [ "$got" != "$status" ] || [ "$(cat err)" != "$err" ]; then
    printf '%s: expected status %s and stderr "%s"\n  got status %s and stderr "%s"\n' \
      "$name" "$status" "$err" "$got" "$(cat err)"
    fail=1
  fi
}
to_full() { "$@" > /dev/full; }
to_closed() { "$@" >&-; }
# A reader that leaves before the output ends; SIGPIPE is ignored, as under
# some process managers, so the write itself fails.
to_gone_reader() { env --ignore-signal=PIPE "$@" | head -c 1 > /dev/null; }

full='cannot write output: No space left on device'
for args in "small.sql" "-gen xml small.sql" "-gen java big.sql" "-debug 1 small.sql" "-test" \
            "-help" "-version"; do
  # shellcheck disable=SC2086
  expect "$args > /dev/full" 1 "$full" to_full "$tamzo" $args
done
expect "closed stdout" 1 'cannot write output: Bad file descriptor' to_closed "$tamzo" small.sql
expect "closed pipe, SIGPIPE ignored" 1 'cannot write output: Broken pipe' \
  to_gone_reader "$tamzo" -gen caml big.sql
# A short write waits in standard output's buffer for a flush, so a fatal
# error that comes first is the one reported.
unknown='Failure("Unknown output language: foo")'
expect "-version -gen foo > /dev/full" 2 \
  "Uncaught exception: $unknown"$'\n'"Fatal error: exception $unknown" to_full "$tamzo" -version -gen foo
# With SIGPIPE as it usually is, the signal ends the program quietly, as it
# ends cat or grep, and the shell sees 128 + SIGPIPE.
env --default-signal=PIPE "$tamzo" big.sql 2> err | head -c 1 > /dev/null
status=${PIPESTATUS[0]}
if [ "$status" != 141 ] || [ -s err ]; then
  echo "closed pipe: expected status 141 and no stderr, got $status and \"$(cat err)\""
  fail=1
fi

# SOURCE_DATE_EPOCH: the header's time; a malformed value fails before any output.
for gen in cxx caml xml java csharp; do
  SOURCE_DATE_EPOCH=1243859640 "$tamzo" -gen $gen small.sql > out
  grep -q ' on 2009-06-01T12:34Z' out || { echo "-gen $gen: no time stamp of SOURCE_DATE_EPOCH"; fail=1; }
done
bad='SOURCE_DATE_EPOCH=1.5e9 is not a count of seconds from 0 to 253402300799'
SOURCE_DATE_EPOCH=1.5e9 expect "malformed SOURCE_DATE_EPOCH" 2 \
  "Uncaught exception: Failure(\"$bad\")
Fatal error: exception Failure(\"$bad\")" "$tamzo" small.sql
exit $fail
