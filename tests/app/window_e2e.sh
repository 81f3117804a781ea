#!/usr/bin/env bash
# The game in a real window under a virtual X display: a real pointer click on "TapToStart" (sent
# by xdotool, received by SDL), the purse in the save file growing, a screenshot of the window.
# Passes when the salon is drawn (not a blank frame; the seat area differs from the background)
# and the purse in the save file grew.
#
# It runs beside a loaded machine (the software renderer compiles its shaders slowly there), so it
# waits on conditions with generous deadlines, never for fixed times: the display (picked by Xvfb
# itself through -displayfd, so two runs never collide), the window and the program's state, the
# gold in the save file.
set -euo pipefail
program="$1"
for tool in Xvfb xdotool import convert identify compare sqlite3 python3; do
  command -v "$tool" >/dev/null || { echo "window_e2e: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
work="$(mktemp -d)"
cleanup() {
  [ -n "${game:-}" ] && kill "$game" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Waits until the command succeeds, checking every 0.2 s; false after `seconds`.
wait_for() {
  local seconds="$1"; shift
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
}

Xvfb -displayfd 3 -screen 0 720x1080x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
wait_for 60 test -s "$work/display" || { echo "window_e2e: Xvfb gave no display"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
wait_for 60 xdotool getmouselocation >/dev/null 2>&1 || { echo "window_e2e: $DISPLAY does not answer"; exit 1; }
echo "window_e2e: display $DISPLAY"

# The program prints its state once the menu has come in: where the start button is, in window pixels
# with the origin at the lower-left corner.
"$program" --save-dir "$work/save" --width 540 --height 960 --exec "wait 1.5" --exec state >"$work/out.txt" 2>"$work/err.txt" &
game=$!
window=""
found_window() {
  kill -0 "$game" 2>/dev/null || return 0  # it ended: stop waiting, the check below says so
  window="$(xdotool search --name '.' 2>/dev/null | head -1 || true)"
  [ -n "$window" ] && grep -q tapToStart "$work/out.txt" 2>/dev/null
}
wait_for 120 found_window || true
[ -n "$window" ] && grep -q tapToStart "$work/out.txt" ||
  { echo "window_e2e: no window with the game's state appeared"; cat "$work/err.txt"; exit 1; }
read -r cx cy < <(python3 -c '
import json,sys
s=json.loads(open(sys.argv[1]).readline())
x,y=s["tapToStart"]; h=s["screen"][1]
print(int(x), int(h-y))' "$work/out.txt")

gold_grew() {
  local gold
  gold="$(sqlite3 "$work/save/prefs.db" "select value from prefs where key like '%CurrentGold'" 2>/dev/null || true)"
  [ -n "$gold" ] && python3 -c 'import sys; sys.exit(0 if float(sys.argv[1])>0 else 1)' "$gold"
}
# Long enough for the first guest to grow, be cut and pay, on a loaded machine. A click the window
# missed (not yet focused, a frame that took long) is repeated every 15 s; once the game started,
# the same spot is the salon and a repeat only speeds the guests up.
echo "window_e2e: clicking TapToStart at $cx,$cy in window $window"
started=""
for attempt in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --window "$window" "$cx" "$cy"
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  if wait_for 15 gold_grew; then started=yes; break; fi
  kill -0 "$game" 2>/dev/null || break
done
[ -n "$started" ] || { echo "window_e2e: the purse in the save file did not grow"; tail -20 "$work/err.txt"; exit 1; }
echo "window_e2e: gold in the save file grew (click $attempt)"

import -window "$window" "$work/shot.png"
cp "$work/shot.png" "${SALON_E2E_SHOT:-/tmp/salon-e2e.png}" 2>/dev/null || true
kill -TERM "$game"
wait "$game" || true
game=""

# Not a blank frame: the picture varies, and the seat area (the middle of the window) differs from
# the background colour of the wall in the top corner, pixel by pixel.
spread="$(convert "$work/shot.png" -colorspace gray -format '%[fx:standard_deviation]' info:)"
convert "$work/shot.png" -crop 40%x30%+30%+35% +repage "$work/seats.png"
size="$(identify -format '%wx%h' "$work/seats.png")"
convert "$work/shot.png" -crop 5%x3%+2%+12% +repage -resize "${size}!" "$work/wall.png"
differs="$( (compare -metric RMSE "$work/seats.png" "$work/wall.png" null: 2>&1 || true) | sed -E 's/.*\((.*)\).*/\1/')"
echo "window_e2e: spread $spread, seat area against the wall $differs"
python3 -c 'import sys; s,d=map(float,sys.argv[1:]); sys.exit(0 if s>0.02 and d>0.05 else 1)' \
  "$spread" "$differs" || { echo "window_e2e: the frame looks blank"; exit 1; }
# The right way up: the light wall above, the darker wooden floor below (the renderer's own frames
# may hold their rows the other way round; the window must not).
read -r sw sh < <(identify -format '%w %h\n' "$work/shot.png")
band() { convert "$work/shot.png" -crop "$((sw / 20))x$((sh / 30))+$((sw / 50))+$((sh * $1 / 100))" -colorspace gray -format '%[fx:mean]' info:; }
wall="$(band 12)" floor="$(band 70)"
echo "window_e2e: wall $wall, floor $floor"
python3 -c 'import sys; w,f=map(float,sys.argv[1:]); sys.exit(0 if w>f+0.1 else 1)' "$wall" "$floor" ||
  { echo "window_e2e: the frame is upside down (the floor is lighter than the wall)"; exit 1; }
echo "window_e2e: ok"
