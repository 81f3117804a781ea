#!/usr/bin/env bash
# Kills the real program with SIGKILL at random points of autoplay, N times in all (default 20):
# half in chains of runs that start from a fresh save (a new one every five kills), half in a
# chain that starts from an early save (five minutes of autoplay, cleanly closed). After every kill the game is started again on
# the same save and must:
#   - start, and open the save without finding it damaged (nothing moved aside),
#   - leave a save that passes SQLite's integrity check,
#   - have lost no purchase, level or guest, and no income more than a second old: the progress
#     printed by the killed run ("state", then the kill) is never ahead of what the restart
#     restores (level, guests and the upgrade tracks compared in that order). Income up to one
#     second old may be lost (the store holds it in memory that long): every other kill comes
#     right after the state, inside that second, and compares only the purchases; the others come
#     1.2 s after it, and with the same purchases the gold restored is no less than the state's.
# One kill in ten lands during start-up instead (a few milliseconds after the program starts).
#
#   scripts/crash-loop.sh 10     the short loop of the test suite (app.CrashLoop)
#   scripts/crash-loop.sh 200    the long loop; its figures are printed at the end
#
# The program is $SALON_PROGRAM, or build/app/salon (or $SALON_BUILD_DIR/app/salon). Exit status 1
# when any kill lost progress or left a damaged save.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
kills="${1:-20}"
program="${SALON_PROGRAM:-${SALON_BUILD_DIR:-$root/build}/app/salon}"
[ -x "$program" ] || { echo "crash-loop: no program at $program (build first)" >&2; exit 2; }
command -v python3 > /dev/null || { echo "crash-loop: needs python3" >&2; exit 2; }
command -v sqlite3 > /dev/null || { echo "crash-loop: needs the sqlite3 tool" >&2; exit 2; }
work="$(mktemp -d "${TMPDIR:-/tmp}/salon-crash-loop-XXXXXX")"
trap 'rm -rf "$work"' EXIT
RANDOM="${SALON_CRASH_SEED:-$$}"

# Compares two state documents: prints "ok" or what was lost.
compare() {  # before.json after.json inside|after (the kill inside the income's second or after it)
  python3 - "$1" "$2" "$3" <<'EOF'
import json, sys
def progress(path):
    g = json.load(open(path))["gameManager"]
    return (g["curLevel"], g["currentGuestCount"], g["currentHairCount"], g["currentGrowSpeedLevel"],
            g["currentIncomeLevel"]), g["gold"]
(before, gold_before), (after, gold_after) = progress(sys.argv[1]), progress(sys.argv[2])
if after < before:
    print(f"purchases lost: before the kill {before}, restored {after}")
elif sys.argv[3] == "after" and after == before and gold_after < gold_before:
    print(f"gold lost: before the kill {gold_before}, restored {gold_after}")
else:
    print("ok")
EOF
}

# The state the game restores from `save`, into `out`; false when it does not start cleanly.
restart() {  # save out
  local err="$work/restart.err"
  if ! "$program" --headless --save-dir "$1" --seconds 0 --exec state > "$2" 2> "$err"; then
    echo "restart failed: $(tail -n 3 "$err" | tr '\n' ' ')"
    return 1
  fi
  if grep -q "is damaged\|cannot be opened\|kept in memory" "$err"; then
    echo "restart found the save damaged: $(grep -m1 "damaged\|cannot be opened\|kept in memory" "$err")"
    return 1
  fi
  if ls "$1" | grep -q '\.corrupt-'; then
    echo "a damaged save was moved aside"
    return 1
  fi
  local check
  check="$(sqlite3 "file:$1/prefs.db?mode=ro" 'PRAGMA integrity_check' 2>&1 || true)"
  if [ "$check" != ok ]; then
    echo "integrity check: $check"
    return 1
  fi
}

killed=0 startup=0 lost=0 damaged=0 late=0
one_kill() {  # save
  local save="$1" before="$work/before.json" after="$work/after.json" log="$work/run.out" pid
  if [ $((RANDOM % 10)) -eq 0 ]; then
    # During start-up: the store being opened, the first scene loaded, the first writes.
    "$program" --headless --autoplay --save-dir "$save" --seconds 100000 > /dev/null 2>&1 &
    pid=$!
    sleep "0.00$((RANDOM % 10))$((RANDOM % 10))"
    kill -9 "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    startup=$((startup + 1))
    restart "$save" "$after" > "$work/why" || { damaged=$((damaged + 1)); echo "kill $killed: $(cat "$work/why")"; }
    killed=$((killed + 1))
    return
  fi
  # At a random point of autoplay: the state printed at a random game time, the kill as soon as
  # it is seen, while the run goes on buying and earning.
  local at=$((RANDOM % 600))
  : > "$log"
  "$program" --headless --autoplay --save-dir "$save" --seconds 100000 --exec "wait $at" --exec state > "$log" 2> /dev/null &
  pid=$!
  for _ in $(seq 1 2000); do
    [ -s "$log" ] && grep -q '^{' "$log" && break
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.005
  done
  local when=inside
  if [ $((killed % 2)) -eq 1 ]; then
    when=after
    late=$((late + 1))
    sleep 1.2
  fi
  kill -9 "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  killed=$((killed + 1))
  if ! grep -m1 '^{' "$log" > "$before"; then
    echo "kill $killed: the run printed no state before the kill"
    damaged=$((damaged + 1))
    return
  fi
  if ! restart "$save" "$after" > "$work/why"; then
    damaged=$((damaged + 1))
    echo "kill $killed: $(cat "$work/why")"
    return
  fi
  local verdict
  verdict="$(compare "$before" "$after" "$when")"
  if [ "$verdict" != ok ]; then
    lost=$((lost + 1))
    echo "kill $killed (at $at s, $when the income's second): $verdict"
  fi
}

# The early save: five minutes of autoplay, closed cleanly.
early="$work/early"
"$program" --headless --autoplay --save-dir "$early" --seconds 300 > /dev/null 2>&1
fresh_chain="$work/fresh" early_chain="$work/from-early"
mkdir -p "$fresh_chain"
cp -r "$early" "$early_chain"

half=$((kills / 2))
for i in $(seq 1 "$half"); do
  # The game's income grows fast: a new fresh save every five kills keeps the low purses covered.
  if [ $((i % 5)) -eq 1 ] && [ "$i" -gt 1 ]; then rm -rf "$fresh_chain"; mkdir -p "$fresh_chain"; fi
  one_kill "$fresh_chain"
done
for _ in $(seq 1 $((kills - half))); do one_kill "$early_chain"; done

final="$work/final.json"
restart "$fresh_chain" "$final" > /dev/null || true
gold_fresh="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["gameManager"]["gold"])' "$final" 2> /dev/null || echo '?')"
echo "crash-loop: $kills kills ($startup during start-up, $late more than a second after the state), $damaged left a save that did not restart cleanly, $lost lost progress; the last fresh chain ended with $gold_fresh gold"
[ "$damaged" -eq 0 ] && [ "$lost" -eq 0 ]
