#!/usr/bin/env bash
# The effects sample as a player drives it from the console: the crate bursts with a light flash,
# the hanging crate shatters, the debris fades out and is gone, the crates stand again, the door
# pulses and the balloons take new colours; each checked in the state report.
set -uo pipefail
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

state() {
  local args=()
  for c in "$@"; do args+=(--exec "$c"); done
  "$program" --headless --scene Effects --save-dir "$work/save" "${args[@]}" --state 2>"$work/err" | tail -n 1
}
check() {
  python3 - "$1" "$2" <<'PY'
import json, sys
e = json.loads(sys.argv[1])["effects"]
ok = eval(sys.argv[2], {}, dict(e))
if not ok:
    print("effects_sample: failed: " + sys.argv[2] + "\n" + json.dumps(e))
sys.exit(0 if ok else 1)
PY
}
failed=0
at_rest=$(state "wait 1")
check "$at_rest" "doorSparks == 0 and bursts == 0 and debris == 0 and wallMarkers == ['x%d' % i for i in range(1, 8)] and characters == {'Greeter': 'Wave', 'Dancer': 'Spin'} and abs(doorScaleY - 1) < 1e-6" || failed=1
broken=$(state "wait 1" "click Explode" "click Shatter" "wait 0.5")
check "$broken" "bursts == 1 and shatters == 1 and debris == 9 and flashIntensity > 0" || failed=1
# The debris fades out (about 4 s) and is destroyed; the crates stand again and may break once more.
later=$(state "wait 1" "click Explode" "click Shatter" "wait 5" "click Explode" "wait 0.1")
check "$later" "bursts == 2 and shatters == 1 and debris == 1" || failed=1
pulse=$(state "wait 1" "click DoorPulse" "wait 0.1" "click Recolour")
check "$pulse" "doorScaleY > 1.2 and recolours == 1" || failed=1
# the swell is over in 0.2 s; its cue (sparks round the door) is still there well after it
cue=$(state "wait 1" "click DoorPulse" "wait 0.5")
check "$cue" "abs(doorScaleY - 1) < 1e-6 and doorSparks > 10" || failed=1
if grep -q "error" "$work/err"; then echo "effects_sample: error lines:"; cat "$work/err"; failed=1; fi
[ "$failed" = 0 ] && echo "effects_sample: passed"
exit "$failed"
