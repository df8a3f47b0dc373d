#!/usr/bin/env bash
# Runs every fuzz program of a fuzz build (-DQUILLON_FUZZ=ON) for
# QUILLON_FUZZ_SECONDS (default 30) each, starting from a copy of its corpus
# in tests/fuzz/corpus/NAME; prints each run's statistics, and the end of its
# log when it fails.
#
#   tools/fuzz.sh FUZZ_BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."

fuzzBuild=$1
seconds=${QUILLON_FUZZ_SECONDS:-30}
fuzzers=("$fuzzBuild"/tests/fuzz/fuzz_*)
[ -x "${fuzzers[0]}" ] || { echo "no fuzz programs in $fuzzBuild/tests/fuzz" >&2; exit 1; }
for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer")
  name=${name#fuzz_}
  [ -d "tests/fuzz/corpus/$name" ] || { echo "no corpus tests/fuzz/corpus/$name" >&2; exit 1; }
  corpus=$(mktemp -d)
  cp -r "tests/fuzz/corpus/$name/." "$corpus/"
  echo "Fuzzing $name for ${seconds}s"
  status=0
  "$fuzzer" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 "$corpus" >"$corpus.log" 2>&1 || status=$?
  grep -E '^(stat::number_of_executed_units|SUMMARY|host rule)' "$corpus.log" || true
  [ "$status" -eq 0 ] || tail -n 60 "$corpus.log"
  rm -f "$corpus.log"
  rm -rf "$corpus"
  [ "$status" -eq 0 ] || { echo "fuzz target $name failed" >&2; exit 1; }
done
