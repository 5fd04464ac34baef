#!/usr/bin/env bash
# Builds the readers' fuzz targets (pictures, sounds, a player's OpenAL Soft
# configuration) with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, replays the seed corpus and searches on for
# SECONDS per reader (60 by default; the test command runs this). New inputs go
# to a temporary folder, not into the tree; an input that breaks a reader is
# kept and named, and the run fails.
#   tests/fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
build=build/fuzz

cmake --preset fuzzing >/dev/null
cmake --build --preset fuzzing >/dev/null

found="$build/found"
mkdir -p "$found"
for reader in bitmap wave openal_config; do
  work=$(mktemp -d)
  status=0
  "$build/tests/fuzz/${reader}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$found/${reader}-" "$work" "tests/fuzz/corpus/$reader" \
    >"$work.log" 2>&1 || status=$?
  grep -E '^stat::number_of_executed_runs|^Done|corp:' "$work.log" | tail -n 2
  rm -rf "$work"
  if [ "$status" != 0 ]; then
    cat "$work.log" >&2
    rm -f "$work.log"
    echo "FAIL: the $reader reader broke on an input kept in $found" >&2
    exit 1
  fi
  rm -f "$work.log"
  echo "fuzz: $reader reader, $seconds s, nothing found"
done
