#!/usr/bin/env bash
# The tools in a real window under a virtual X display:
# - the debug inspector: F1 (a real key press sent by xdotool) opens the overlay in a --debug run
#   and does nothing in a release run. The overlay is a near-black panel over the salon's wall at
#   the upper left, so that region is much darker with it;
# - record and replay: the release run is recorded in real time (its own time steps, the real key),
#   and replayed headless it ends in the same state JSON.
#
# Like the window test it waits on conditions, never for fixed times alone: the display (picked by
# Xvfb through -displayfd), the window, and the program's state line once the salon has started.
set -euo pipefail
program="$1"
for tool in Xvfb xdotool import convert python3; do
  command -v "$tool" >/dev/null || { echo "window_tools_e2e: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
work="$(mktemp -d)"
cleanup() {
  [ -n "${game:-}" ] && kill "$game" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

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
wait_for 60 test -s "$work/display" || { echo "window_tools_e2e: Xvfb gave no display"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
wait_for 60 xdotool getmouselocation >/dev/null 2>&1 || { echo "window_tools_e2e: $DISPLAY does not answer"; exit 1; }

# The brightness (0..1) of the upper-left region once F1 was pressed, in a run with the given options.
after_f1() {
  local run="$1"; shift
  "$program" --save-dir "$work/save$run" --width 540 --height 960 "$@" --exec "wait 1" --exec "tap start" \
    --exec state >"$work/out$run.txt" 2>"$work/err$run.txt" &
  game=$!
  window=""
  found_window() {
    kill -0 "$game" 2>/dev/null || return 0
    window="$(xdotool search --name '.' 2>/dev/null | head -1 || true)"
    [ -n "$window" ] && grep -q '"time"' "$work/out$run.txt" 2>/dev/null
  }
  wait_for 120 found_window || true
  [ -n "$window" ] && grep -q '"time"' "$work/out$run.txt" ||
    { echo "window_tools_e2e: no window with the salon started" >&2; cat "$work/err$run.txt" >&2; exit 1; }
  xdotool mousemove --window "$window" 270 480
  xdotool key --window "$window" F1
  sleep 1.5  # a few frames drawn after the key, on a slow software renderer too
  import -window "$window" "$work/shot$run.png"
  kill -TERM "$game"
  wait "$game" || true
  game=""
  convert "$work/shot$run.png" -crop 50%x30%+5%+25% +repage -colorspace gray -format '%[fx:mean]' info:
}
debug="$(after_f1 1 --debug)"
cp "$work/shot1.png" "${SALON_INSPECTOR_SHOT:-/tmp/salon-inspector.png}" 2>/dev/null || true
release="$(after_f1 2 --record "$work/window.rep" --state)"
echo "window_tools_e2e: upper left after F1: debug run $debug, release run $release"
python3 -c 'import sys; d,r=map(float,sys.argv[1:]); sys.exit(0 if d < 0.75 * r else 1)' "$debug" "$release" ||
  { echo "window_tools_e2e: the overlay should show in the debug run only"; cat "$work/err1.txt"; exit 1; }
"$program" --headless --save-dir "$work/replayed" --replay "$work/window.rep" --state >"$work/replayed.txt" ||
  { echo "window_tools_e2e: the window's recording did not replay"; exit 1; }
tail -1 "$work/out2.txt" >"$work/window.json"
tail -1 "$work/replayed.txt" >"$work/replayed.json"
cmp -s "$work/window.json" "$work/replayed.json" ||
  { echo "window_tools_e2e: the replay of the window run ended elsewhere"; diff "$work/window.json" "$work/replayed.json"; exit 1; }
echo "window_tools_e2e: the window run ($(grep -c '^dt' "$work/window.rep") time step records) replayed to the same state"
echo "window_tools_e2e: ok"
