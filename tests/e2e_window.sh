#!/usr/bin/env bash
# The real program under Xvfb, clicked by a real mouse: a card turns up with
# its picture where it lies, and "終了" ends the program with exit code 0.
#   e2e_window.sh <program> <date folder> [screenshot to keep]
set -euo pipefail
program=$(realpath "$1")
date_dir=$(realpath "$2")
keep_shot=${3:-}

work=$(mktemp -d)
xvfb=""
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/game.log" ] && cat "$work/game.log" >&2; exit 1; }

cp -r "$date_dir" "$work/date"

# A display of our own, on a free number.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

# The deal follows the clock: at 2001-09-09 01:46:40 UTC card 7 holds picture 6.
# The wall clock stands still there; the game's timers keep real time.
faketime_lib=$(ls /usr/lib/*/faketime/libfaketimeMT.so.1 2>/dev/null | head -n1)
[ -n "$faketime_lib" ] || fail "libfaketime is not installed"
cd "$work"
TZ=UTC FAKETIME='2001-09-09 01:46:40' FAKETIME_DONT_FAKE_MONOTONIC=1 LD_PRELOAD="$faketime_lib" \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" "$program" >"$work/game.log" 2>&1 &
game=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name 'トリネロ！神経衰弱' | head -n1) ||
  fail "the window did not open"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$X" = 192 ] && [ "$Y" = 108 ] || fail "window at $X,$Y instead of 192,108"
menu=$((HEIGHT - 460))
left=$((X + 280))
top=$((Y + menu + 128))

xdotool mousemove $((left + 30)) $((top + 30)) click 1
sleep 0.5
import -window root "$work/shot.png"
[ -n "$keep_shot" ] && cp "$work/shot.png" "$keep_shot"

# The face above the number square must be picture 6, pixel for pixel.
convert "$work/shot.png" -crop "89x80+${left}+${top}" +repage "$work/card.png"
convert "$date_dir/pic/pic_6.bmp" -crop 89x80+0+0 +repage "$work/expected.png"
differing=$(compare -metric AE "$work/card.png" "$work/expected.png" null: 2>&1 || true)
[ "$differing" = 0 ] || fail "card 7 does not show picture 6 ($differing pixels differ)"
# And the number square reads as a white square in the lower right corner.
corner=$(convert "$work/shot.png" -crop "1x1+$((left + 66))+$((top + 82))" -format '%[hex:p{0,0}]' info:)
[ "$corner" = FFFFFF ] || fail "no number square on card 7 (pixel $corner)"

# "システム" then "終了".
xdotool mousemove $((X + 25)) $((Y + menu / 2)) click 1
sleep 0.5
xdotool key Down Down Return
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "the program did not end after 終了"
status=0
wait "$game" || status=$?
game=""
[ "$status" = 0 ] || fail "exit code $status"
echo "e2e: card 7 shows picture 6; 終了 ends with exit code 0"
