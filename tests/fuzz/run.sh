#!/usr/bin/env bash
# Builds the readers' fuzz targets (pictures, sounds, a player's OpenAL Soft
# configuration) with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, replays the seed corpus and searches on for
# SECONDS per reader (60 by default; the test command runs this). New inputs go
# to a temporary folder, not into the tree; an input that breaks a reader is
# kept and named, and the run fails. The terminal gets a line per reader in plain
# words; the build's and libFuzzer's own lines go to LOG (build/fuzz/fuzz.log).
#   tests/fuzz/run.sh [SECONDS [LOG]]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
build=build/fuzz
mkdir -p "$build"
log=${2:-$build/fuzz.log}
: >"$log"

echo "fuzz: building the three fuzz targets with clang"
if ! { cmake --preset fuzzing && cmake --build --preset fuzzing; } >>"$log" 2>&1; then
  tail -n 20 "$log" >&2
  echo "FAIL: the fuzz targets did not build; the whole output is in $log" >&2
  exit 1
fi

found="$build/found"
mkdir -p "$found"
for reader in bitmap wave openal_config; do
  case $reader in
    bitmap) words="picture reader (bitmaps)" ;;
    wave) words="sound reader (WAVE files)" ;;
    openal_config) words="OpenAL Soft settings reader" ;;
  esac
  seeds=$(find "tests/fuzz/corpus/$reader" -type f | wc -l)
  echo "fuzz: the $words: its $seeds seeds and new inputs, $seconds s in all"
  work=$(mktemp -d)
  status=0
  echo "== the $words: $build/tests/fuzz/${reader}_fuzz" >>"$log"
  "$build/tests/fuzz/${reader}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$found/${reader}-" "$work" "tests/fuzz/corpus/$reader" \
    >"$work.log" 2>&1 || status=$?
  cat "$work.log" >>"$log"
  runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$work.log")
  rm -rf "$work" "$work.log"
  if [ "$status" != 0 ]; then
    echo "FAIL: the $words broke on an input kept in $found (libFuzzer's report: $log)" >&2
    exit 1
  fi
  echo "fuzz: the $words: ${runs:-some} inputs tried, nothing found"
done
