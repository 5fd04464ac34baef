#!/usr/bin/env bash
# The real program on Wayland alone: Weston's headless compositor in a runtime
# folder of our own, no X display at all. The window must come up with its cards,
# as the accessibility bus tells, and "終了" must end the game with exit code 0.
#   e2e_wayland.sh GAME [DATE_FOLDER]
# runs GAME in a fresh folder, holding a copy of DATE_FOLDER as date/ when given
# (an installed game finds its own).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 GAME [DATE_FOLDER]" >&2; exit 2; }
source "$here/desktop_session.sh"
in_private_session "$@"
game=$(realpath "$1")

begin_session_test
date_folder=${2:+$(realpath "$2")}
told_logs=(weston game)

unset DISPLAY
start_accessibility_bus  # XDG_RUNTIME_DIR is now a folder of our own, mode 0700 as Weston wants

# Weston 10 names its backends by their module file.
socket=trinero-wayland
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 600); do [ -S "$XDG_RUNTIME_DIR/$socket" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || fail "Weston did not start"

folder=$work/game
mkdir "$folder"
[ -z "$date_folder" ] || cp -r "$date_folder" "$folder/date"
(cd "$folder" && WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  QT_ACCESSIBILITY=1 exec "$game") >"$work/game.log" 2>&1 &
game_pid=$!
pids+=("$game_pid")

play_then_expect_exit "$game_pid" "the window did not come up or did not quit" \
  "$here/quit_from_menu.py"
echo "e2e_wayland: the window came up on Weston with no X display, and 終了 ended it with 0"
