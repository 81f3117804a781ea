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
sed '1s/ 2$/ 3/' "$work/run.rep" >"$work/newer.rep"
refused "$work/newer.rep" "newer version"
refused "$work/missing.rep" "cannot be read"

# A hand-made file, its checksum recomputed as anyone can: body lines replace or join the recording's.
reseal() {  # out-file, python expression over the list of body lines `b` (end record dropped)
  python3 - "$work/run.rep" "$1" "$2" <<'PY'
import sys
lines = open(sys.argv[1], encoding="utf-8").read().split("\n")[:-1]
b = lines[:-1]
b = eval(sys.argv[3])
frames = int(lines[-1].split()[1])
body = "".join(l + "\n" for l in b).encode()
h = 0xcbf29ce484222325
for c in body:
    h = ((h ^ c) * 0x100000001b3) & 0xffffffffffffffff
open(sys.argv[2], "wb").write(body + b"end %d %016x\n" % (frames, h))
PY
}
# a replay is data: a planted screenshot or wait is refused before the run starts, nothing written
reseal "$work/shot.rep" "b[:-1] + ['command 1 screenshot%20' + '$work/planted.png'.replace('/', '%2F')] + b[-1:]"
refused "$work/shot.rep" "a replay holds only the commands"
[ ! -e "$work/planted.png" ] || { echo "replay_e2e: a replay wrote a file"; exit 1; }
reseal "$work/wait.rep" "b[:-1] + ['command 1 wait%201'] + b[-1:]"
refused "$work/wait.rep" "a replay holds only the commands"
reseal "$work/huge.rep" "[l for l in b if not l.startswith(('dt ', 'asset ', 'content '))] + ['dt 0 4000000000 0.5'] + [l for l in b if l.startswith(('asset ', 'content '))]"
refused "$work/huge.rep" "time steps"
# options the replay decides are refused, each named
for opt in "--seed 4" "--scene Main" "--seconds 5" "--step 0.02" "--width 300"; do
  status=0
  # shellcheck disable=SC2086
  "$program" --headless --save-dir "$work/fresh" --replay "$work/run.rep" $opt >"$work/out.txt" 2>"$work/err.txt" || status=$?
  [ "$status" = 2 ] && grep -q -e "${opt%% *} cannot be used with --replay" "$work/err.txt" ||
    { echo "replay_e2e: $opt with --replay: status $status"; cat "$work/err.txt"; exit 1; }
done
# other content: refused with both fingerprints, unless asked to play anyway
cp -r "$(dirname "$0")/../../assets" "$work/assets"
changed="$(grep -m1 '^asset ' "$work/run.rep" | cut -d' ' -f2 | python3 -c 'import sys, urllib.parse; print(urllib.parse.unquote(sys.stdin.read().strip()))')"
printf ' ' >>"$work/assets/$changed"
status=0
"$program" --headless --save-dir "$work/fresh" --assets "$work/assets" --replay "$work/run.rep" --state >"$work/out.txt" 2>"$work/err.txt" || status=$?
[ "$status" = 2 ] && grep -q "recorded with other content (fingerprint [0-9a-f]\{16\}, this content [0-9a-f]\{16\}; changed: $changed)" "$work/err.txt" ||
  { echo "replay_e2e: other content was not refused (status $status)"; cat "$work/err.txt"; exit 1; }
"$program" --headless --save-dir "$work/fresh" --assets "$work/assets" --replay "$work/run.rep" --replay-any-content >/dev/null 2>"$work/err.txt" ||
  { echo "replay_e2e: --replay-any-content did not play"; cat "$work/err.txt"; exit 1; }
# a format-1 recording (no fingerprint) still plays to the same state, with one line saying so
reseal "$work/v1.rep" "['salon-replay 1'] + [l for l in b[1:] if not l.startswith(('asset ', 'content '))]"
"$program" --headless --save-dir "$work/fresh" --replay "$work/v1.rep" --state >"$work/v1.txt" 2>"$work/err.txt"
grep -q "carries no content fingerprint (format 1)" "$work/err.txt" || { echo "replay_e2e: no line for format 1"; exit 1; }
grep '^{' "$work/v1.txt" | cmp -s - "$work/rec.json" || { echo "replay_e2e: the format-1 replay ended elsewhere"; exit 1; }
echo "replay_e2e: $(wc -l <"$work/run.rep") records replayed to the same state"
