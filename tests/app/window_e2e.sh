#!/usr/bin/env bash
# The game in a real window under a virtual X display: a real pointer click on "TapToStart" (sent
# by xdotool, received by SDL), a wait, a screenshot of the window, and the save file read back.
# Passes when the salon is drawn (not a blank frame; the seat area differs from the background)
# and the purse in the save file grew.
set -euo pipefail
program="$1"
for tool in Xvfb xdotool import convert sqlite3; do
  command -v "$tool" >/dev/null || { echo "window_e2e: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
work="$(mktemp -d)"
display=":$((100 + RANDOM % 800))"
cleanup() {
  [ -n "${game:-}" ] && kill "$game" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

Xvfb "$display" -screen 0 720x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY="$display"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# The program prints its state once the menu has come in: where the start button is, in window pixels
# with the origin at the lower-left corner.
"$program" --save-dir "$work/save" --width 540 --height 960 --exec "wait 1.5" --exec state >"$work/out.txt" 2>"$work/err.txt" &
game=$!
window=""
for _ in $(seq 100); do
  window="$(xdotool search --name '.' 2>/dev/null | head -1 || true)"
  [ -n "$window" ] && grep -q tapToStart "$work/out.txt" 2>/dev/null && break
  sleep 0.1
done
[ -n "$window" ] || { echo "window_e2e: no window appeared"; cat "$work/err.txt"; exit 1; }
read -r cx cy < <(python3 -c '
import json,sys
s=json.loads(open(sys.argv[1]).readline())
x,y=s["tapToStart"]; h=s["screen"][1]
print(int(x), int(h-y))' "$work/out.txt")
echo "window_e2e: clicking TapToStart at $cx,$cy in window $window"
xdotool mousemove --window "$window" "$cx" "$cy"
sleep 0.3
xdotool mousedown 1
sleep 0.15
xdotool mouseup 1
# Long enough for the first guest to grow, be cut and pay at the first grow-speed level.
sleep 14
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

gold="$(sqlite3 "$work/save/prefs.db" "select value from prefs where key like '%CurrentGold'" 2>/dev/null || true)"
echo "window_e2e: gold in the save file: ${gold:-none}"
[ -n "$gold" ] && python3 -c 'import sys; sys.exit(0 if float(sys.argv[1])>0 else 1)' "$gold" ||
  { echo "window_e2e: the purse in the save file did not grow"; cat "$work/err.txt" | tail -20; exit 1; }
echo "window_e2e: ok"
