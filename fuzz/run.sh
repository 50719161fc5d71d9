#!/usr/bin/env bash
# Runs a harness from its corpus without changing it: new inputs go to a
# temporary directory, which is removed afterwards (crash inputs are kept in
# the current directory, as libFuzzer writes them).
#
#   run.sh HARNESS CORPUS DICTIONARY [LIBFUZZER OPTION...]
set -euo pipefail
harness=$1 corpus=$2 dictionary=$3
shift 3
new=$(mktemp -d)
trap 'rm -rf "$new"' EXIT
exec "$harness" -dict="$dictionary" -print_final_stats=1 "$@" "$new" "$corpus"
