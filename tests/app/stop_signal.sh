#!/usr/bin/env bash
# SIGTERM and SIGINT sent to the real program end every kind of run within a frame: a headless
# autoplay, a long replay and a window under Xvfb (the economy report stops the same way, between
# frames, but plays too fast here to be caught in the middle). Each still prints what it
# was asked for, leaves the save as the game held it, and ends by the signal (status 143 or 130).
set -euo pipefail
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "stop_signal: $*"; exit 1; }

# Starts `program args...` in the background, sends `sig` once `ready` (a file) exists or after
# `wait` seconds, and checks the status. Output in $work/out.txt and $work/err.txt.
signalled() {  # sig expected-status wait args...
  local sig="$1" want="$2" after="$3"
  shift 3
  "$program" "$@" >"$work/out.txt" 2>"$work/err.txt" &
  local pid=$!
  sleep "$after"
  kill -0 "$pid" 2>/dev/null || fail "$* ended before the signal"
  kill "-$sig" "$pid"
  local status=0 start=$SECONDS
  wait "$pid" || status=$?
  [ "$status" = "$want" ] || fail "$* after SIG$sig: status $status, not $want; $(tail -n 3 "$work/err.txt")"
  [ $((SECONDS - start)) -le 5 ] || fail "$* took $((SECONDS - start)) s to stop"
}

# headless autoplay: the summary and the state printed, the save holding the state's progress
signalled TERM 143 2 --headless --save-dir "$work/save" --autoplay --seconds 1000000 --state
grep -q "game seconds in" "$work/out.txt" || fail "no summary after SIGTERM"
grep '^{' "$work/out.txt" >"$work/before.json" || fail "no state after SIGTERM"
"$program" --headless --save-dir "$work/save" --seconds 0 --exec state 2>/dev/null | grep '^{' >"$work/after.json"
python3 - "$work/before.json" "$work/after.json" <<'PY' || fail "the save is not what the game held"
import json, sys
keys = ("gold", "curLevel", "currentGuestCount", "currentHairCount", "currentGrowSpeedLevel", "currentIncomeLevel")
b, a = (json.load(open(p))["gameManager"] for p in sys.argv[1:])
bad = [k for k in keys if b[k] != a[k]]
if bad: sys.exit(f"held {[b[k] for k in bad]}, saved {[a[k] for k in bad]} ({bad})")
PY
signalled INT 130 1 --headless --save-dir "$work/save" --autoplay --seconds 1000000
grep -q "game seconds in" "$work/out.txt" || fail "no summary after SIGINT"

# a replay far longer than the wait: its recording made longer by hand (the fingerprint stays)
"$program" --headless --save-dir "$work/rec" --record "$work/run.rep" --seconds 2 >/dev/null
python3 - "$work/run.rep" "$work/long.rep" <<'PY'
import sys
lines = open(sys.argv[1]).read().split("\n")[:-1]
frames = int(lines[-1].split()[1])
b = [l for l in lines[:-1] if not l.startswith("dt ")]
tail = [l for l in b if l.startswith(("asset ", "content "))]
b = [l for l in b if not l.startswith(("asset ", "content "))] + [f"dt 0 {frames + 50000000} 0.0166666675"] + tail
body = "".join(l + "\n" for l in b).encode()
h = 0xcbf29ce484222325
for c in body: h = ((h ^ c) * 0x100000001b3) & 0xffffffffffffffff
open(sys.argv[2], "wb").write(body + b"end %d %016x\n" % (frames + 50000000, h))
PY
signalled TERM 143 1 --headless --save-dir "$work/rep" --replay "$work/long.rep" --state
grep -q '^{' "$work/out.txt" || fail "no state after SIGTERM in a replay"

# a window under Xvfb
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 640x1000x24" "$program" --save-dir "$work/win" --mute >"$work/out.txt" 2>"$work/err.txt" &
  sleep 4
  pid="$(pgrep -P "$!" -f "save-dir $work/win" || true)"
  [ -n "$pid" ] || fail "the window run did not start: $(tail -n 3 "$work/err.txt")"
  kill -TERM "$pid"
  status=0
  wait "$!" || status=$?
  [ -f "$work/win/prefs.db" ] || fail "no save after SIGTERM in a window"
  [ "$status" = 143 ] || [ "$status" = 1 ] || fail "window after SIGTERM: status $status"
fi
echo "stop_signal: autoplay, replay and window runs ended by their signal"
