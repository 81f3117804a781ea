#!/usr/bin/env bash
# The save against the real program: two copies on one save folder (the second says so in one
# line and plays without saving, a fresh folder included), and a disk that fills up during play
# (nothing lost: at exit the file holds what the game held).
set -euo pipefail
program="$1"
work="$(mktemp -d)"
cleanup() { umount -l "$work/full" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "save_faults: $*"; exit 1; }
state_of() {  # save-dir: the progress the game restores from it, as one line
  "$program" --headless --save-dir "$1" --seconds 0 --exec state 2>/dev/null | grep '^{' | python3 -c '
import json, sys
g = json.load(sys.stdin)["gameManager"]
print(g["gold"], g["curLevel"], g["currentGuestCount"], g["currentHairCount"], g["currentGrowSpeedLevel"], g["currentIncomeLevel"])'
}

# Two copies started together on fresh folders: one plays and saves, the other is told why not.
for i in $(seq 1 10); do
  dir="$work/race$i"
  "$program" --headless --save-dir "$dir" --autoplay --seconds 3000 >/dev/null 2>"$work/a.err" &
  a=$!
  "$program" --headless --save-dir "$dir" --autoplay --seconds 3000 >/dev/null 2>"$work/b.err" &
  b=$!
  wait "$a" "$b"
  if grep -h "preference store" "$work/a.err" "$work/b.err" | grep -v "another copy of the game is using this save" | grep -q .; then
    fail "start $i: $(grep -h "preference store" "$work/a.err" "$work/b.err")"
  fi
  [ "$(grep -c "another copy" "$work/a.err" "$work/b.err" | awk -F: '{s += $2} END {print s}')" -le 1 ] || fail "both copies refused"
done

# The second copy's gold is not saved: the first copy's purse is what the file holds.
"$program" --headless --save-dir "$work/shared" --seconds 0 --exec "gold 1000" >/dev/null 2>&1
"$program" --headless --save-dir "$work/shared" --seconds 100000 --exec "gold 1" >/dev/null 2>"$work/a.err" &
a=$!
sleep 1
"$program" --headless --save-dir "$work/shared" --seconds 0 --exec "gold 5" >/dev/null 2>"$work/b.err"
grep -q "another copy of the game is using this save.*progress will NOT be saved this run" "$work/b.err" ||
  fail "the second copy was not told: $(cat "$work/b.err")"
[ "$(grep -c . "$work/b.err")" = 1 ] || fail "more than one line for the second copy: $(cat "$work/b.err")"
wait "$a"
[ "$(state_of "$work/shared" | cut -d' ' -f1)" = 1001 ] || fail "the shared save holds $(state_of "$work/shared")"

# A disk that fills during play and frees again: the file at exit equals the game's state at exit.
mkdir -p "$work/full"
if mount -t tmpfs -o size=16m tmpfs "$work/full" 2>/dev/null; then
  "$program" --headless --save-dir "$work/full" --seconds 0 --exec state >/dev/null 2>&1
  dd if=/dev/zero of="$work/full/filler" bs=4k 2>/dev/null || true
  "$program" --headless --save-dir "$work/full" --autoplay --seconds 30000 --state >"$work/play.txt" 2>"$work/play.err" &
  p=$!
  sleep 1
  rm -f "$work/full/filler"
  wait "$p"
  grep -q "progress is not being saved" "$work/play.err" || fail "no write failed: $(cat "$work/play.err")"
  grep -q "writing works again" "$work/full/log.txt" || fail "writing did not work again"
  held="$(grep '^{' "$work/play.txt" | python3 -c '
import json, sys
g = json.load(sys.stdin)["gameManager"]
print(g["gold"], g["curLevel"], g["currentGuestCount"], g["currentHairCount"], g["currentGrowSpeedLevel"], g["currentIncomeLevel"])')"
  saved="$(state_of "$work/full")"
  [ "$held" = "$saved" ] || fail "after a full disk the game held $held, the file holds $saved"
  echo "save_faults: after a full disk the file holds what the game held ($saved)"
else
  echo "save_faults: no tmpfs can be mounted here (needs root): the full-disk case is not run"
fi
echo "save_faults: one game per save, nothing lost to a full disk"
