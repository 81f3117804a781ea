#!/usr/bin/env bash
# The same seed and script give the same final state, twice.
set -euo pipefail
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
script=(--exec "tap start" --exec "wait 20" --exec "tap salon" --exec "tap salon" --exec "wait 10"
        --exec "gold 5000" --exec "buy hair" --exec "buy speed" --exec "wait 15")
for run in 1 2; do
  "$program" --headless --seed 7 --save-dir "$work/save$run" "${script[@]}" --state >"$work/out$run.txt"
done
tail -1 "$work/out1.txt" >"$work/state1.json"
tail -1 "$work/out2.txt" >"$work/state2.json"
python3 -c 'import json,sys; json.load(open(sys.argv[1]))' "$work/state1.json" || { echo "state is not JSON"; exit 1; }
if ! cmp -s "$work/state1.json" "$work/state2.json"; then
  echo "state_repeat: the two runs differ"; diff "$work/state1.json" "$work/state2.json" || true; exit 1
fi
cat "$work/state1.json"
