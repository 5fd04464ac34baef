#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test, fuzzing the file readers last.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh test
. scripts/source-date-epoch.sh .

# Every test, the Debian package's too: built twice to see the same bytes both
# times, installed and removed again, as root or through sudo when it asks no
# password. The scripts installed every tool: an end-to-end test may not skip
# for want of one, and the package's fails, saying why, for want of root or sudo.
export TRINERO_NO_SKIP=1
cmake --preset sanitizers -DTRINERO_PACKAGE_TEST=ON
cmake --build --preset sanitizers
ctest --preset sanitizers

# The picture and sound readers: replay the fuzz corpus, then search a minute each.
bash tests/fuzz/run.sh 60
