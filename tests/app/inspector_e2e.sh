#!/usr/bin/env bash
# The debug inspector in a real window under a virtual X display: F1 (a real key press sent by
# xdotool) opens the overlay in a --debug run and does nothing in a release run. The overlay is a
# near-black panel over the salon's wall at the upper left, so that region is much darker with it.
set -euo pipefail
program="$1"
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "inspector_e2e: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
work="$(mktemp -d)"
display=":$((100 + RANDOM % 800))"
cleanup() {
  [ -n "${game:-}" ] && kill "$game" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
Xvfb "$display" -screen 0 720x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY="$display"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# The brightness (0..1) of the upper-left region after F1, in a run with the given options.
after_f1() {
  "$program" --save-dir "$work/save$1" --width 540 --height 960 "${@:2}" --exec "wait 1" --exec "tap start" \
    >"$work/out$1.txt" 2>"$work/err$1.txt" &
  game=$!
  local window=""
  for _ in $(seq 100); do
    window="$(xdotool search --name '.' 2>/dev/null | head -1 || true)"
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "inspector_e2e: no window appeared"; cat "$work/err$1.txt"; exit 1; }
  sleep 2
  xdotool mousemove --window "$window" 270 480
  xdotool key --window "$window" F1
  sleep 1
  import -window "$window" "$work/shot$1.png"
  kill -TERM "$game"
  wait "$game" || true
  game=""
  convert "$work/shot$1.png" -crop 50%x30%+5%+25% +repage -colorspace gray -format '%[fx:mean]' info:
}
debug="$(after_f1 1 --debug)"
cp "$work/shot1.png" "${SALON_INSPECTOR_SHOT:-/tmp/salon-inspector.png}" 2>/dev/null || true
release="$(after_f1 2)"
echo "inspector_e2e: upper left after F1: debug run $debug, release run $release"
python3 -c 'import sys; d,r=map(float,sys.argv[1:]); sys.exit(0 if d < 0.75 * r else 1)' "$debug" "$release" ||
  { echo "inspector_e2e: the overlay should show in the debug run only"; cat "$work/err1.txt"; exit 1; }
echo "inspector_e2e: ok"
