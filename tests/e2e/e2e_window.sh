#!/usr/bin/env bash
# The real program under Xvfb, clicked by a real mouse (window_play.py says what is
# checked); kept for the package test, which calls it so.
#   e2e_window.sh [--shot FILE] [--date DATE] FOLDER COMMAND...
exec /usr/bin/python3 "$(dirname "$0")/window_play.py" "$@"
