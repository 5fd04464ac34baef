#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test, fuzzing the file readers last.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh test
. scripts/source-date-epoch.sh .

# Every test, the Debian package's too: it installs the package and removes it.
# The scripts installed every tool: an end-to-end test may not skip for want of one.
export TRINERO_NO_SKIP=1
cmake --preset sanitizers -DTRINERO_PACKAGE_TEST=ON
cmake --build --preset sanitizers
ctest --preset sanitizers

# The picture and sound readers: replay the fuzz corpus, then search a minute each.
bash tests/fuzz/run.sh 60
