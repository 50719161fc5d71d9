#!/usr/bin/env bash
# Checks that the sample cases record no failed statement, other than the
# ones written in another tool's template syntax (sqlc.arg(...), sqlc.narg(...),
# sqlc.slice(...), %s), which is not SQL, and the ones samples_rejected.tsv
# lists because SQLite rejects them too: each failure's report line must point
# to a line of its file that holds such a template, or to a listed line.
#
#   samples_accepted.sh CASES_DIR PROJECT_DIR
set -uo pipefail

cases=$1 project=$2
rejected=$(dirname "$0")/samples_rejected.tsv
fail=0
for err in "$cases"/sample-*/*.err; do
  [ -f "$err" ] || continue
  while IFS=: read -r file line _; do
    text=$(sed -n "${line}p" "$project/$file")
    grep -qE 'sqlc\.(arg|narg|slice)\(|%s' <<< "$text" && continue
    grep -qF "$file:$line"$'\t' "$rejected" && continue
    echo "${err#"$cases"/}: failure at $file:$line: $text"
    fail=1
  done < <(grep -E '^[^ ]+:[0-9]+:[0-9]+: error: ' "$err")
done
exit $fail
