#!/usr/bin/env bash
# Installs what building and running need, builds the game and starts it from this folder,
# where it finds its pictures and sounds under date/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh run
. scripts/source-date-epoch.sh .
. scripts/utf8-locale.sh

cmake --preset release
cmake --build --preset release
exec build/release/ui/trinero
