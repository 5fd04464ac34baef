#!/usr/bin/env bash
# Builds the game for speed and runs every benchmark under a private Xvfb,
# printing one table (docs/developing.md keeps the latest one).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=build/bench
cmake --preset benchmarks >/dev/null
cmake --build --preset benchmarks >/dev/null

display_file=$(mktemp)
exec 3>"$display_file"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$display_file"' EXIT
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$display_file")"

fc-cache >/dev/null 2>&1 || true  # both programs start with the font caches up to date
# The window's geometry and the known deal, as the facts program prints them.
export TRINERO_FACTS="$PWD/$build/tests/support/trinero_facts"
echo "$(date -u +%Y-%m-%d), $(nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n1)"
# Debian's Python, which has the packages the scripts install (numpy).
/usr/bin/python3 bench/measure.py "$build"
