# desktop_session.sh: sourced by the end-to-end tests that meet the game as a
# screen reader does: a D-Bus session of their own, and the accessibility bus
# with its registry beside it.
# The sourcing script defines `work` (its temporary folder), the array `pids`
# (stopped newest first when it ends) and `fail MESSAGE`.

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
