#!/usr/bin/env bash
# The real program read and played through the desktop's accessibility bus only, as a
# screen reader meets it: a private X display, a private D-Bus session with the
# accessibility bus and its registry, and tests/screen_reader_play.py as the client.
#   e2e_screen_reader.sh DATE_FOLDER GAME
# runs GAME in a fresh folder holding a copy of DATE_FOLDER as date/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 2 ] || { echo "usage: $0 DATE_FOLDER GAME" >&2; exit 2; }

source "$here/desktop_session.sh"
in_private_session "$@"
date_folder=$(realpath "$1")
game=$(realpath "$2")

begin_session_test

start_display

# The accessibility bus beside the session bus, and the registry on it.
start_accessibility_bus

# The game in a folder of its own. At 2001-09-09 01:46:40 UTC the deal is
# 9 3 8 2 9 5 1 6 1 6 2 7 8 7 0 4 4 0 5 3; the wall clock stands still there and
# the game's timers keep real time.
faketime_lib=$(ls /usr/lib/*/faketime/libfaketimeMT.so.1 2>/dev/null | head -n1)
[ -n "$faketime_lib" ] || fail "libfaketime is not installed"
mkdir "$work/game"
cp -r "$date_folder" "$work/game/date"
(cd "$work/game" && TZ=UTC FAKETIME='2001-09-09 01:46:40' FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 \
  LD_PRELOAD="$faketime_lib" ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" \
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 exec "$game") >"$work/game.log" 2>&1 &
game_pid=$!
pids+=("$game_pid")

# The player ends the game through its own menu: "終了" must end it with exit code 0.
play_then_expect_exit "$game_pid" "the screen reader's play failed" \
  "$here/screen_reader_play.py" --game "$game" --deal "9 3 8 2 9 5 1 6 1 6 2 7 8 7 0 4 4 0 5 3"
echo "e2e_screen_reader: a whole 2P game and a computer turn at HARD, played by ear"
