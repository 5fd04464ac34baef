#!/usr/bin/env bash
# The real program under Xvfb, clicked by a real mouse: the window opens with no
# error box, a card turns up with its picture where it lies, and "終了" ends the
# program with exit code 0.
#   e2e_window.sh [--shot FILE] [--date DATE] FOLDER COMMAND...
# runs COMMAND in FOLDER; the pictures on screen are compared with those in
# DATE, by default FOLDER/date (an installed game started from a folder
# without date/ shows the installed ones).
set -euo pipefail
keep_shot=""
date_folder=""
while [ $# -gt 0 ]; do
  case $1 in
    --shot) keep_shot=$(realpath -m "$2"); shift 2 ;;
    --date) date_folder=$(realpath "$2"); shift 2 ;;
    *) break ;;
  esac
done
[ $# -gt 1 ] || { echo "usage: $0 [--shot FILE] [--date DATE] FOLDER COMMAND..." >&2; exit 2; }
folder=$(realpath "$1")
shift
date_folder=${date_folder:-$folder/date}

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
# File times stay true (NO_FAKE_STAT): a font cache written under the frozen
# clock would look stale to every later program, which would scan all fonts again.
(cd "$folder" && TZ=UTC FAKETIME='2001-09-09 01:46:40' FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 \
  LD_PRELOAD="$faketime_lib" ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" \
  exec "$@") >"$work/game.log" 2>&1 &
game=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name 'トリネロ！神経衰弱' | head -n1) ||
  fail "the window did not open"
sleep 1
# An error box carries the game's title too: the main window must be alone.
windows=$(xdotool search --onlyvisible --name 'トリネロ！神経衰弱' | wc -l)
[ "$windows" = 1 ] || fail "$windows windows open: an error box was shown"
eval "$(xdotool getwindowgeometry --shell "$window")"
# An error box at start-up comes before the window, and alone.
[ "$WIDTH" = 640 ] || fail "a window of ${WIDTH}x${HEIGHT} opened first: an error box was shown"
[ "$X" = 192 ] && [ "$Y" = 108 ] || fail "window at $X,$Y instead of 192,108"
menu=$((HEIGHT - 460))
left=$((X + 280))
top=$((Y + menu + 128))

# Card 7, then its twin, card 9: 1P takes the pair; then card 0 (picture 9).
client_top=$((Y + menu))
points_area="28x30+$((X + 16 + 24))+$((client_top + 208 + 24))"
for card_left in 280 472 88; do
  card_top=$((card_left == 88 ? 16 : 128))
  xdotool mousemove $((X + card_left + 30)) $((client_top + card_top + 30)) click 1
  sleep 0.3
  [ "$card_left" = 280 ] && import -window root -crop "$points_area" "$work/points_before.png"
done
sleep 0.5
import -window root "$work/shot.png"
[ -n "$keep_shot" ] && convert "$work/shot.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$keep_shot"

# The face above the number square must be picture 6, pixel for pixel.
convert "$work/shot.png" -crop "89x80+${left}+${top}" +repage "$work/card.png"
convert "$date_folder/pic/pic_6.bmp" -crop 89x80+0+0 +repage "$work/expected.png"
differing=$(compare -metric AE "$work/card.png" "$work/expected.png" null: 2>&1 || true)
[ "$differing" = 0 ] || fail "card 7 does not show picture 6 ($differing pixels differ)"
convert "$work/shot.png" -crop "89x80+$((X + 472))+${top}" +repage "$work/twin.png"
differing=$(compare -metric AE "$work/twin.png" "$work/expected.png" null: 2>&1 || true)
[ "$differing" = 0 ] || fail "card 9 does not show picture 6 ($differing pixels differ)"
# 1P's points changed with the pair ("0" to "1").
convert "$work/shot.png" -crop "$points_area" +repage "$work/points_after.png"
changed=$(compare -metric AE "$work/points_before.png" "$work/points_after.png" null: 2>&1 || true)
[ "$changed" != 0 ] || fail "1P's points did not change after the pair"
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
