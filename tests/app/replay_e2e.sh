#!/usr/bin/env bash
# A recorded session (bot, console commands, a save with progress in it) replays in a fresh folder to
# the same --state JSON, byte for byte; damaged, cut-short and newer replay files are refused with
# their reason and exit status 2.
set -euo pipefail
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# progress in the save first, so the replay has to bring the save the recording started from
"$program" --headless --seed 3 --save-dir "$work/save" --autoplay --seconds 40 >/dev/null
"$program" --headless --seed 5 --save-dir "$work/save" --record "$work/run.rep" --autoplay \
  --exec "wait 3" --exec "gold 700" --exec "tap salon" --exec "wait 2" --seconds 45 --state >"$work/rec.txt"
"$program" --headless --save-dir "$work/fresh" --replay "$work/run.rep" --state >"$work/rep.txt"
grep '^{' "$work/rec.txt" >"$work/rec.json"
grep '^{' "$work/rep.txt" >"$work/rep.json"
if ! cmp -s "$work/rec.json" "$work/rep.json"; then
  echo "replay_e2e: the replay ended elsewhere"; diff "$work/rec.json" "$work/rep.json" || true; exit 1
fi
grep -q '^command [0-9]* gold%20700$' "$work/run.rep" || { echo "replay_e2e: the gold command was not recorded"; exit 1; }
grep -q '^pref int ' "$work/run.rep" || { echo "replay_e2e: the save's values were not recorded"; exit 1; }

refused() {  # file, expected words in the message
  local status=0
  "$program" --headless --save-dir "$work/fresh" --replay "$1" --state >"$work/out.txt" 2>"$work/err.txt" || status=$?
  [ "$status" = 2 ] || { echo "replay_e2e: $1 was not refused (status $status)"; exit 1; }
  grep -q "$2" "$work/err.txt" || { echo "replay_e2e: $1: expected \"$2\", got:"; cat "$work/err.txt"; exit 1; }
  [ ! -s "$work/out.txt" ] || { echo "replay_e2e: a refused replay still printed a state"; exit 1; }
}
head -c 2000 "$work/run.rep" >"$work/cut.rep"
refused "$work/cut.rep" "is damaged"
sed '5s/[0-9]/7/' "$work/run.rep" >"$work/altered.rep"
cmp -s "$work/run.rep" "$work/altered.rep" && sed -i '5s/$/0/' "$work/altered.rep"
refused "$work/altered.rep" "checksum does not match"
sed '1s/ 1$/ 2/' "$work/run.rep" >"$work/newer.rep"
refused "$work/newer.rep" "newer version"
refused "$work/missing.rep" "cannot be read"
echo "replay_e2e: $(wc -l <"$work/run.rep") records replayed to the same state"
