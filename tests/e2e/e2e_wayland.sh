#!/usr/bin/env bash
# The real program on Wayland alone, under Weston's headless compositor
# (desktop_test.py says what is checked); kept for the package test, which calls it so.
#   e2e_wayland.sh GAME [DATE_FOLDER]
exec /usr/bin/python3 "$(dirname "$0")/desktop_test.py" wayland "$@"
