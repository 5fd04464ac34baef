#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test, fuzzing the file readers last.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh test

build=build/sanitize
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTRINERO_SANITIZE=ON -DTRINERO_WERROR=ON -DTRINERO_PACKAGE_TEST=ON
cmake --build "$build" -j2
ctest --test-dir "$build" -j2 --output-on-failure

# The picture and sound readers: replay the fuzz corpus, then search a minute each.
bash tests/fuzz/run.sh 60
