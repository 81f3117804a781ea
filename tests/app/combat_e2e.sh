#!/usr/bin/env bash
# The combat arena as a player drives it from the console: one run walks to the goal past the
# towers and obstacles (victory screen), one stands in a tower's fire until the player dies
# (failure screen) and retries, the pointer held ahead moves the player, and walking into the
# crate breaks it apart. Each is checked in the state report; no run writes a key to the save.
# Then the same scene in a real window under a virtual X display, its screenshot kept as
# $SALON_ARENA_SHOT.
set -uo pipefail
program="$1"
source "$(dirname "$0")/window_shot.sh"
work="$(mktemp -d)"
failed=0
fail() { echo "combat_e2e: $*"; failed=1; }
cleanup() {
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Checks on the state lines: index i of the state lines (-1 the last), each expression read with
# the arena section's keys and "screens" as names.
check() {
  local at="$1"; shift
  python3 - "$work/out" "$at" "$@" <<'PY'
import json, sys
states = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")]
s = states[int(sys.argv[2])]
names = dict(s["arena"])
names["screens"] = s["screens"]
bad = [e for e in sys.argv[3:] if not eval(e, {}, names)]
if bad:
    print("failed: " + "; ".join(bad))
    print(json.dumps(names))
    sys.exit(1)
PY
}
run() {
  local name="$1"; shift
  local args=()
  for c in "$@"; do args+=(--exec "$c"); done
  rm -rf "$work/save"
  timeout 120 "$program" --headless --scene CombatArena --save-dir "$work/save" --exec "wait 0.3" "${args[@]}" --exec state \
    >"$work/out" 2>"$work/err" || { fail "$name: the run failed"; cat "$work/err"; return 1; }
  if grep -q '\[error\]' "$work/err"; then fail "$name: errors were logged"; cat "$work/err"; fi
  # the arena keeps no save: the store the program opened holds no key at all
  python3 - "$work/save/prefs.db" <<'PY' || fail "$name: the arena wrote to the save"
import sqlite3, sys, os
if os.path.exists(sys.argv[1]):
    n = sqlite3.connect(sys.argv[1]).execute("select count(*) from prefs").fetchone()[0]
    sys.exit(1 if n else 0)
PY
}

# the walk: up the middle lane, past the spinner and the pendulum, onto the goal pad
run goal "state" "keydown up" "wait 4" "keyup up" "wait 0.5" "state" "wait 1"
check 0 "player['hp'] == 10" "bullets['queued'] == 36" "bullets['out'] == 0" "hpBar['segmentsFull'] == 10" \
  "screens == []" || fail "goal: the start"
check 1 "screens == ['Victory']" "victories == 1" "failures == 0" "not player['dead']" \
  "player['position'][2] > 6" "player['hp'] > 0" || fail "goal: no victory"
check -1 "screens == ['Victory']" "victories == 1" "levelEnded" || fail "goal: the victory did not hold"

# standing in the west tower's fire: two steps left, two up, then wait; then retry
run fire "keydown left" "wait 0.6" "keyup left" "keydown w" "wait 0.75" "keyup w" "state" "wait 6" "state" \
  "click RetryButton" "wait 0.5" "state" "wait 1.5"
check 0 "towers[0]['tracking'] == 1" "towers[0]['shots'] >= 1" || fail "fire: the tower did not track the player"
check 1 "screens == ['Failure']" "player['dead']" "player['hp'] == 0" "failures == 1" "victories == 0" \
  "not hpBar['shown']" "hpBar['segmentsFull'] == 0" || fail "fire: no failure"
check 2 "screens == []" "levelsLoaded == 2" "player['hp'] == 10" "not player['dead']" "not levelEnded" \
  "hpBar['shown']" "hpBar['segmentsFull'] == 10" "player['position'] == [0.0, 0.0, -6.5]" || fail "fire: the retry"
check -1 "bullets['out'] + bullets['queued'] == bullets['made']" "bullets['made'] == 36" \
  "towers[0]['shots'] == 0" || fail "fire: bullets after the retry"

# the pointer held ahead of the player walks it there; WASD as well as the arrows
run pointer "press 540 1500" "wait 1" "release 540 1500" "state" "keydown d" "wait 0.5" "keyup d" "state"
check 0 "player['position'][2] > -3.5" "abs(player['position'][0]) < 0.2" || fail "pointer: the player did not follow"
check 1 "player['position'][0] > 1.5" || fail "pointer: d did not move the player right"

# walking into the crate breaks it apart; its pieces tumble and stay on the floor
run crate "state" "keydown up" "wait 2.45" "keyup up" "keydown left" "wait 0.75" "keyup left" "wait 3"
check 0 "not crate['broken']" "len(crate['pieces']) == 8" || fail "crate: broken before it was touched"
check -1 "crate['broken']" "all(p[1] > 0 and abs(p[0]) < 4.5 and abs(p[2]) < 8 for p in crate['pieces'])" \
  || fail "crate: did not break, or its pieces left the floor"

# a real window under Xvfb, a second into the walk, the towers already firing
window_shot combat_e2e CombatArena "${SALON_ARENA_SHOT:-/tmp/salon-arena.png}" \
  "wait 0.3" "keydown up" "wait 1.7" "keyup up" "wait 0.3"
exit $failed
