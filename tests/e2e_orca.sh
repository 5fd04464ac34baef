#!/usr/bin/env bash
# The real program played with the real Orca and heard through speech-dispatcher, in
# a D-Bus session of its own: tests/orca_play.py starts the display, the window
# manager, the accessibility bus, speech and Orca in a temporary folder and plays.
#   e2e_orca.sh LOCALE DATE_FOLDER GAME
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 3 ] || { echo "usage: $0 LOCALE DATE_FOLDER GAME" >&2; exit 2; }
exec dbus-run-session -- /usr/bin/python3 "$here/orca_play.py" --locale "$1" --date "$2" --game "$3"
