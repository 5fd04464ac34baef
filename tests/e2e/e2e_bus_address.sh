#!/usr/bin/env bash
# The real program started with AT_SPI_BUS_ADDRESS naming the session's own
# accessibility bus, as some sessions set it, in the spelling the session gives and
# without its guid: a screen reader must still find the window with its twenty
# cards, and "終了" must end the game with exit code 0.
#   e2e_bus_address.sh GAME DATE_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 2 ] || { echo "usage: $0 GAME DATE_FOLDER" >&2; exit 2; }
source "$here/desktop_session.sh"
in_private_session "$@"
game=$(realpath "$1")
date_folder=$(realpath "$2")

begin_session_test

start_display
start_accessibility_bus

address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
  org.a11y.Bus.GetAddress | tr -d ' ')
mkdir "$work/game"
cp -r "$date_folder" "$work/game/date"
for spelling in "$address" "${address%%,guid=*}"; do
  (cd "$work/game" && AT_SPI_BUS_ADDRESS=$spelling \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" exec "$game") >"$work/game.log" 2>&1 &
  game_pid=$!
  pids+=("$game_pid")
  play_then_expect_exit "$game_pid" \
    "AT_SPI_BUS_ADDRESS=$spelling: no window on the accessibility bus, or 終了 failed" \
    "$here/quit_from_menu.py"
  echo "AT_SPI_BUS_ADDRESS=$spelling: the window was on the accessibility bus; 終了 ended it"
done
