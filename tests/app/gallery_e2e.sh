#!/usr/bin/env bash
# The kit gallery as a player drives it from the console: a long press and a short tap on the
# gameplay screen, a drag over the drawing area (and out of it), the emoji, guide and progress-bar
# buttons and keys; each checked in the state report. Then the same scene in a real window under a
# virtual X display, its screenshot kept as $SALON_GALLERY_SHOT.
set -uo pipefail
program="$1"
source "$(dirname "$0")/window_shot.sh"
work="$(mktemp -d)"
failed=0
fail() { echo "gallery_e2e: $*"; failed=1; }
cleanup() {
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The last state line's gallery section, as Python reads it.
check() {
  python3 - "$work/out" "$@" <<'PY'
import json, sys
lines = [l for l in open(sys.argv[1]) if l.startswith("{")]
g = json.loads(lines[-1])["gallery"]
bad = []
for expr in sys.argv[2:]:
    try:
        ok = eval(expr, {}, dict(g))
    except Exception as e:
        ok = False
    if not ok:
        bad.append(expr)
if bad:
    print("failed: " + "; ".join(bad))
    print(json.dumps(g))
    sys.exit(1)
PY
}
run() {
  local name="$1"; shift
  local args=()
  for c in "$@"; do args+=(--exec "$c"); done
  timeout 60 "$program" --headless --scene KitGallery --save-dir "$work/save" --exec "wait 0.3" "${args[@]}" --exec state \
    >"$work/out" 2>"$work/err" || { fail "$name: the run failed"; cat "$work/err"; return 1; }
  if grep -q '\[error\]' "$work/err"; then fail "$name: errors were logged"; cat "$work/err"; fi
}

# press and hold: 40 frames is past the half second; a tap of 2 frames is not
run hold "press 540 1860" "wait-frames 40" "release 540 1860" "click 540 1860"
check "presses == 2" "releases == 2" "longHolds == 1" || fail "hold"

# drag: ten moves inside the drawing area draw ten points or more; leaving it stops the drawing
# though the pointer stays down
run drag "press 200 1300" "move 260 1320" "move 320 1340" "move 380 1360" "move 440 1380" "move 500 1400" \
  "move 560 1420" "move 620 1440" "move 680 1460" "move 740 1480" "move 800 1500" "state" \
  "move 540 1750" "wait-frames 20" "release 540 1750"
check "linePoints >= 10" "linePoints <= 13" || fail "drag"
python3 - "$work/out" <<'PY' || fail "drag: the line grew after the pointer left the area"
import json, sys
states = [json.loads(l)["gallery"] for l in open(sys.argv[1]) if l.startswith("{")]
sys.exit(0 if states[-1]["linePoints"] - states[-2]["linePoints"] <= 1 else 1)
PY

# emoji reactions in all three kinds, then hidden again after their fade-out
run emojis "wait 2.5" "click PlayEmojis" "wait 0.5"
check "all(e['playing'] for e in emojis)" "all(e['shown'] for e in emojis)" "snapshotRigs == 2" || fail "emojis"
run emojis-end "wait 2.5" "click PlayEmojis" "wait 2.2"
check "not emojis[1]['shown']" "not emojis[2]['shown']" || fail "emojis fade out"

# the speed-up guide shows for 2 s
run guide "click SpeedHint" "wait 1"
check "speedGuide" || fail "guide shown"
run guide-end "click SpeedHint" "wait 2.2"
check "not speedGuide" || fail "guide hidden"

# progress bars by button and by key; their markers light up
run bars "click BarsUp" "wait 0.6" "key up" "wait 0.6"
check "sectionFill == 0.5" "sectionMarkers == [True, True, True, False, False]" \
  "triggerFill == 0.5" "triggerMarkers == [True, True, False]" "markerReports >= 5" || fail "bars up"
run bars-down "click BarsUp" "wait 0.6" "key up" "wait 0.6" "key down" "wait 0.6"
check "sectionFill == 0.25" "sectionMarkers == [True, True, False, False, False]" \
  "triggerFill == 0.25" "triggerMarkers == [True, False, False]" || fail "bars down"

# a real window under Xvfb, after a drag and a press of every widget button
window_shot gallery_e2e KitGallery "${SALON_GALLERY_SHOT:-/tmp/salon-gallery.png}" \
  "wait 0.5" "press 150 1250" "move 300 1330" "move 450 1270" "move 600 1380" "move 750 1300" "move 900 1420" "release 900 1420" "click BarsUp" "wait 0.6" "key up" "click SpeedHint" "click PlayEmojis" "wait 0.6"
exit $failed
