#!/usr/bin/env bash
# Merge defence played from the console only, headless: two melee soldiers bought and dragged
# together merge into a level-2 soldier; a wave started is cleared by it and pays gold, which is
# saved under the game's own product name with the best wave; a wave with no soldier on the board
# brings the wall down, the defeat screen shows, and its retry starts a fresh run; a second launch
# reads the saved purse. Then the game in a real window under Xvfb with soldiers of every level
# merged and a wave on the lane, its screenshot kept as $MERGE_DEFENCE_SHOT.
set -uo pipefail
program="$1"
work="$(mktemp -d)"
failed=0
fail() { echo "play_e2e: $*"; failed=1; }
cleanup() {
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Checks on the state lines of $work/out: index i (-1 the last), each expression read with the
# game's section's keys and "screens" and "buttons" as names.
check() {
  local at="$1"; shift
  python3 - "$work/out" "$at" "$@" <<'PY'
import json, sys
states = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")]
s = states[int(sys.argv[2])]
names = dict(s["mergeDefence"])
names["screens"] = s["screens"]
names["buttons"] = [b["name"] for b in s["buttons"]]
names["soldiers"] = [c["soldier"]["key"] if c["soldier"] else None for c in names["cells"]]
bad = [e for e in sys.argv[3:] if not eval(e, {}, names)]
for e in bad:
    print("  failed:", e)
if bad:
    print("  state:", json.dumps(s["mergeDefence"])[:1500])
sys.exit(1 if bad else 0)
PY
}
run() { "$program" --headless --save-dir "$work/save" "$@" >"$work/out" 2>"$work/err"; }

# the cells' centres in click space, from the state report
run --exec state || fail "the game did not start: $(cat "$work/err")"
cell() { python3 -c "import json,sys; s=[json.loads(l) for l in open('$work/out') if l.startswith('{')][0]; c=s['mergeDefence']['cells'][$1]['click']; print(int(c[0]), int(c[1]))"; }
c0="$(cell 0)" c1="$(cell 1)"
check 0 "gold == 60" "wave == 1" "saved['Gold'] is None" "all(x is None for x in soldiers)" \
  "'BuyMelee' in buttons and 'StartWave' in buttons" || fail "start: not a fresh game"

# a merge by a drag, then a cleared wave
run --exec "click BuyMelee" --exec "click BuyMelee" --exec state \
    --exec "press $c0" --exec "move $c1" --exec "release $c1" --exec state \
    --exec "click StartWave" --exec "wait 30" --exec state --exec "click NextButton" --exec state
[ -s "$work/err" ] && { fail "the merge and wave run wrote to standard error"; cat "$work/err"; }
check 0 "soldiers[0] == 'MeleeSoldier 1 ' and soldiers[1] == 'MeleeSoldier 1 '" "gold == 20" \
  || fail "buying: two level-1 melee soldiers in the first free cells, 40 gold paid"
check 1 "soldiers[0] is None and soldiers[1] == 'MeleeSoldier 2 '" "merges == 1" "cells[1]['soldier']['damage'] == 5" \
  || fail "merge: the drag did not merge the two into the sheet's level-2 model"
check 2 "wavesCleared == 1" "wave == 2" "not waveRunning" "enemies == []" "lastPaid == 25" "gold == 45" \
  "saved['Gold'] == 45" "saved['BestWave'] == 1" "screen == 'WaveClearedPanel'" "wall['hp'] == 20" \
  || fail "wave: not cleared and paid"
check 3 "screen is None" || fail "the wave-cleared screen did not close"
# the save holds the game's own keys, under its product name only
keys="$(sqlite3 "$(find "$work/save" -name '*.db' -o -name '*.sqlite' | head -1)" .dump 2>/dev/null | grep -o "'[A-Za-z]*_[A-Za-z]*'" | sort -u | tr '\n' ' ')"
case "$keys" in
  *MergeDefence_Gold*MergeDefence_BestWave*|*MergeDefence_BestWave*MergeDefence_Gold*) ;;
  *) fail "save: the keys are not the game's own ($keys)";;
esac
echo "$keys" | grep -q "HairSalon\|Salon_" && fail "save: a key of the salon was written ($keys)"

# no soldier: the wall falls, the defeat screen, the retry; the purse read back at the next launch
run --exec "click StartWave" --exec "wait 40" --exec state --exec "click RetryButton" --exec state
check 0 "fallen" "wall['dead']" "screen == 'DefeatPanel'" "not waveRunning" "gold == 45" \
  || fail "defeat: the wall did not fall, or no defeat screen"
check 1 "not fallen" "screen is None" "wave == 1" "wall['hp'] == 20" "runs == 2" "enemies == []" \
  "all(x is None for x in soldiers)" "gold == 60" "saved['BestWave'] == 1" \
  || fail "retry: not a fresh run (the purse topped up to the starting 60)"

# unequal soldiers do not merge: dragged together they change places
run --exec "gold 100" --exec "click BuyMelee" --exec "click BuyRanged" --exec "press $c0" --exec "move $c1" \
    --exec "release $c1" --exec state
check 0 "soldiers[0] == 'RangedSoldier 1 ' and soldiers[1] == 'MeleeSoldier 1 '" "merges == 0" "gold == 115" \
  || fail "a melee dropped on a ranged soldier: not swapped, or merged (or the saved 60 not read back: 60 + 100 - 45)"

# wrong lines are reported and change nothing
run --exec "click Nowhere" --exec "press 5000 1" --exec "gold many" --exec "bogus" --exec state
[ "$(grep -c 'merge-defence:' "$work/err")" -ge 4 ] || { fail "wrong lines: not each reported"; cat "$work/err"; }
check 0 "gold == 115" || fail "wrong lines changed the purse"

# every level of both kinds merged, a wave on the lane, in a real window
shot="${MERGE_DEFENCE_SHOT:-/tmp/merge-defence.png}"
if ! command -v Xvfb >/dev/null; then
  echo "play_e2e: Xvfb is missing; the window part is skipped"
  exit $failed
fi
drag() { echo "press $(cell "$1"); move $(cell "$2"); release $(cell "$2")"; }
run --exec state  # cell centres for the window's script
lines=("gold 400")
for _ in 1 2 3 4 5 6 7; do lines+=("click BuyMelee"); done
lines+=("$(drag 0 1)" "$(drag 2 3)" "$(drag 1 3)" "$(drag 4 5)")      # melee 3, 2, 1 in cells 3, 5, 6
for _ in 1 2 3 4 5 6 7; do lines+=("click BuyRanged"); done              # into 0, 1, 2, 4, 7, 8, 9
lines+=("$(drag 0 1)" "$(drag 2 4)" "$(drag 1 4)" "$(drag 7 8)")      # ranged 3, 2, 1 in cells 4, 8, 9
lines+=("click StartWave" "wait 3" "state" "screenshot $shot")
Xvfb -displayfd 3 -screen 0 720x1280x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 600); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { fail "window: Xvfb gave no display"; exit 1; }
args=()
for l in "${lines[@]}"; do args+=(--exec "$l"); done
rm -f "$shot"
DISPLAY=":$(head -1 "$work/display")" "$program" --save-dir "$work/save-window" --width 540 --height 960 "${args[@]}" \
  >"$work/out" 2>"$work/err" &
game=$!
for _ in $(seq 900); do [ -s "$shot" ] && break; kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
sleep 0.3
kill -TERM "$game" 2>/dev/null
wait "$game" 2>/dev/null
grep -q 'no window' "$work/err" && fail "window: fell back to headless"
grep -q '\[error\]' "$work/err" && { fail "window: errors were logged"; cat "$work/err"; }
check 0 "sorted(x for x in soldiers if x) == sorted(['MeleeSoldier 1 ', 'MeleeSoldier 2 ', 'MeleeSoldier 3 ', 'RangedSoldier 1 ', 'RangedSoldier 2 ', 'RangedSoldier 3 '])" \
  "merges == 8" "waveRunning" "len(enemies) >= 2" || fail "window: not every level on the board, or no wave on the lane"
python3 - "$shot" <<'PY' || fail "window: the screenshot is missing or blank"
import sys, zlib, struct
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n"
idat = b"".join(data[i + 8:i + 8 + struct.unpack(">I", data[i:i + 4])[0]]
                for i in range(8, len(data)) if data[i + 4:i + 8] == b"IDAT")
sys.exit(0 if len(set(zlib.decompress(idat))) > 64 else 1)
PY
exit $failed
