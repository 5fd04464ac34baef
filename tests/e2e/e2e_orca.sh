#!/usr/bin/env bash
# The real program played with the real Orca and heard through speech-dispatcher, in
# a D-Bus session of its own: tests/orca_play.py starts the display, the window
# manager, the accessibility bus, speech and Orca in a temporary folder and plays.
#   e2e_orca.sh LOCALE DATE_FOLDER GAME
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 3 ] || { echo "usage: $0 LOCALE DATE_FOLDER GAME" >&2; exit 2; }
# Stopped from outside, this script passes it on to the player, which then stops all
# it started: dbus-run-session would end alone and leave the player running.
pid_file=$(mktemp)
trap 'rm -f "$pid_file"' EXIT
stop() { [ -s "$pid_file" ] && kill -TERM "$(cat "$pid_file")" 2>/dev/null || true; }
trap stop HUP INT TERM
dbus-run-session -- /usr/bin/python3 "$here/orca_play.py" --locale "$1" --date "$2" --game "$3" \
  --pid-file "$pid_file" &
session=$!
# A signal ends a wait before the session ends.
while kill -0 "$session" 2>/dev/null; do wait "$session" || true; done
status=0
wait "$session" || status=$?
exit "$status"
