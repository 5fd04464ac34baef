# desktop_session.sh: sourced by the end-to-end tests that meet the game as a
# screen reader does: a D-Bus session of their own, and the accessibility bus
# with its registry beside it.
# The sourcing script calls begin_session_test, which gives it `work` (its temporary
# folder), the array `pids` (stopped newest first when it ends) and `fail MESSAGE`,
# which tells the logs named in `told_logs` (the game's, unless it names others).

# Runs the sourcing script again inside a D-Bus session of its own, which ends with it.
# SIGTERM, SIGHUP or SIGINT here is passed on to the script inside, which then stops
# all it started: dbus-run-session would end alone and leave it running.
in_private_session() {
  if [ -z "${TRINERO_PRIVATE_SESSION:-}" ]; then
    local pid_file session status=0
    pid_file=$(mktemp)
    trap 'rm -f "$pid_file"' EXIT
    trap '[ -s "$pid_file" ] && kill -TERM "$(cat "$pid_file")" 2>/dev/null || true' HUP INT TERM
    TRINERO_PRIVATE_SESSION=$pid_file dbus-run-session -- bash "$0" "$@" &
    session=$!
    # A signal ends a wait before the session ends.
    while kill -0 "$session" 2>/dev/null; do wait "$session" || true; done
    wait "$session" || status=$?
    exit "$status"
  fi
  echo $$ >"$TRINERO_PRIVATE_SESSION"
}

# Starts the accessibility bus and its registry; the bus's socket goes to a
# runtime folder of our own, $work/runtime, which becomes XDG_RUNTIME_DIR.
start_accessibility_bus() {
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 >"$work/launcher.log" 2>&1 &
  pids+=($!)
  local a11y_bus="" registered=""
  for _ in $(seq 600); do  # a minute: a loaded machine starts them slowly
    # Asked before the launcher has its name, the session bus would start a second one.
    dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true &&
      a11y_bus=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
      org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ') && [ -n "$a11y_bus" ] && break
    sleep 0.1
  done
  [ -n "$a11y_bus" ] || fail "the accessibility bus did not start: $(cat "$work/launcher.log")"
  AT_SPI_BUS_ADDRESS=$a11y_bus /usr/libexec/at-spi2-registryd >"$work/registry.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 600); do
    registered=$(dbus-send --bus="$a11y_bus" --print-reply=literal --dest=org.freedesktop.DBus \
      /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.a11y.atspi.Registry \
      2>/dev/null | tr -d ' ') && [ "$registered" = "booleantrue" ] && break
    sleep 0.1
  done
  [ "$registered" = "booleantrue" ] || fail "the registry did not start: $(cat "$work/registry.log")"
}

begin_session_test() {
  work=$(mktemp -d)
  pids=()
  trap stop_session_programs EXIT
  trap "exit 1" HUP INT TERM PIPE
}

told_logs=(game)
fail() {
  echo "FAIL: $*" >&2
  local log
  for log in "${told_logs[@]}"; do
    [ -f "$work/$log.log" ] && { echo "--- $log:" >&2; cat "$work/$log.log" >&2; }
  done
  exit 1
}

# Starts a private X display on a free number and exports DISPLAY.
start_display() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  exec 3>&-
  for _ in $(seq 600); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$work/display")"
}

# Runs a client of the accessibility bus in the background, so that a signal to the
# script stops it at once, and waits for it; then the game, whose pid is given, must
# end by itself with exit code 0, as "終了" ends it.
#   play_then_expect_exit GAME_PID WHAT CLIENT ARGUMENTS...
play_then_expect_exit() {
  local game_pid=$1 what=$2 client status=0
  shift 2
  /usr/bin/python3 "$@" &
  client=$!
  pids+=("$client")
  wait "$client" || fail "$what"
  for _ in $(seq 600); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && fail "the program did not end after 終了"
  wait "$game_pid" || status=$?
  [ "$status" = 0 ] || fail "exit code $status"
}

# Stops what was started, newest first, and removes the temporary folder. A program
# that does not end within ten seconds of SIGTERM is killed.
stop_session_programs() {
  local i pid
  trap '' HUP INT TERM PIPE  # a second signal must not cut the stopping short
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
