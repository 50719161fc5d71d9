#!/usr/bin/env bash
# A longer fuzzing campaign than the test suite's: builds the harnesses,
# runs each for MINUTES minutes on JOBS processes from its corpus, then
# merges what it found back into fuzz/corpus/, minimised to inputs of at
# most 4 KiB (the length the test suite's runs use). Crash inputs are
# left in WORK_DIR/<harness>/.
#
#   fuzz/campaign.sh [MINUTES [JOBS [WORK_DIR]]]   (defaults: 30, 1, /tmp/tamzo-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-30} jobs=${2:-1} work=${3:-/tmp/tamzo-fuzz}
build=build-fuzz

CXX=clang++ cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAMZO_SANITIZE=address,undefined -DTAMZO_FUZZ=ON -DTAMZO_BUILD_TESTS=OFF >/dev/null
cmake --build $build >/dev/null

for harness in split pipeline statements; do
  mkdir -p "$work/$harness/found"
  (cd "$work/$harness" &&
     "$OLDPWD/$build/fuzz/fuzz_$harness" -dict="$OLDPWD/$build/fuzz/sql.dict" \
       -fork="$jobs" -ignore_crashes=1 -max_total_time=$((minutes * 60)) -print_final_stats=1 \
       found "$OLDPWD/fuzz/corpus/$harness" > log 2>&1) &
done
wait

for harness in split pipeline statements; do
  merged=$(mktemp -d)
  $build/fuzz/fuzz_$harness -merge=1 -max_len=4096 "$merged" "fuzz/corpus/$harness" "$work/$harness/found" \
    > "$work/$harness/merge.log" 2>&1
  rm -f fuzz/corpus/$harness/*
  mv "$merged"/* fuzz/corpus/$harness/
  rmdir "$merged"
  echo "$harness: $(ls fuzz/corpus/$harness | wc -l) inputs;" \
       "crashes: $(ls "$work/$harness" | grep -c -E '^(crash|leak|timeout|oom)-' || true)"
done
