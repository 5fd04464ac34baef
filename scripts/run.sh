#!/usr/bin/env bash
# Installs what building and running need, builds the game and starts it from this folder,
# where it finds its pictures and sounds under date/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh run

build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTRINERO_TESTS=OFF
cmake --build "$build" -j2 --target trinero
exec "$build/ui/trinero"
