#!/usr/bin/env bash
# `salon sweep` as a designer meets it: a wrong grid, target or shard is refused in one line naming
# what is wrong (exit status 2, nothing written); a small grid writes its CSV and map and lists the
# closest variants; shards merged in order and drawn with --from give the CSV of the whole sweep,
# and so does the Dask driver (tools/sweep_dask.py) on a local cluster of two worker processes.
set -uo pipefail
program="$1"
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "sweep_e2e: $*"; failed=1; }

cat > "$work/grid.json" <<'JSON'
{"seed": 5, "maxSeconds": 900, "strategies": ["income", "income-idle"],
 "fields": {"incomeInterval": {"from": 2, "to": 3, "step": 0.5}, "initGrowTime": {"values": [5, 6]}},
 "map": {"x": "incomeInterval", "y": "initGrowTime", "measure": "guest3", "strategy": "income"}}
JSON
echo '{"fields": {"hairMaxCount": {"values": [10, 14]}}}' > "$work/strands.json"
echo '{"fields": {"incomeInterval": {"from": 1, "to": 2}}}' > "$work/nostep.json"

# arguments | words standard error must hold
cases=(
  "sweep|grid is required"
  "sweep $work/none.json|the grid $work/none.json cannot be read"
  "sweep $work/nostep.json|fields.incomeInterval is a range without a step"
  "sweep $work/strands.json|variant 1: hairMaxCount 14: a guest has 1 to 10 strands (the strands a seat holds)"
  "sweep $work/grid.json $work/x.csv --target guest9=3m|--target: \"guest9=3m\": the form is KEY=VALUE"
  "sweep $work/grid.json $work/x.csv --shard 3/2|--shard takes K/N"
  "sweep $work/grid.json $work/x.csv --shard 0/2|--shard takes K/N"
  "sweep $work/grid.json $work/x.csv --threads 0|--threads"
)
for c in "${cases[@]}"; do
  args="${c%%|*}"; says="${c#*|}"
  # shellcheck disable=SC2086
  timeout 60 "$program" $args >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" = 2 ] || fail "$args: exit status $status, not 2"
  grep -qF -- "$says" "$work/err" || { fail "$args: standard error lacks '$says':"; cat "$work/err"; }
  [ -e "$work/x.csv" ] && fail "$args: wrote a CSV"
done

timeout 120 "$program" sweep "$work/grid.json" "$work/all.csv" --target "guest3=8m,taps=15%" >"$work/out" 2>&1 ||
  { fail "the small grid failed:"; cat "$work/out"; }
[ "$(wc -l < "$work/all.csv")" = 13 ] || fail "the CSV has $(wc -l < "$work/all.csv") lines, not a heading and 6 x 2 rows"
grep -q "^variant,strategy,hairMaxCount," "$work/all.csv" || fail "the CSV's heading is not the sweep's"
grep -q "Closest to the target guest3=8m,taps=15%:" "$work/out" || { fail "no closest variants listed:"; cat "$work/out"; }
grep -q "<svg" "$work/all.svg" && grep -q "time to guest 3 by incomeInterval and initGrowTime" "$work/all.svg" ||
  fail "the map is not an SVG of the chosen pair and measure"

for k in 1 2 3 4; do
  timeout 120 "$program" sweep "$work/grid.json" "$work/part$k.csv" --shard "$k/4" > /dev/null || fail "shard $k/4 failed"
done
{ cat "$work/part1.csv"; for k in 2 3 4; do tail -n +2 "$work/part$k.csv"; done; } > "$work/merged.csv"
cmp -s "$work/merged.csv" "$work/all.csv" || fail "four shards merged differ from the whole sweep"
timeout 60 "$program" sweep "$work/grid.json" "$work/drawn.csv" --from "$work/merged.csv" > /dev/null || fail "--from failed"
cmp -s "$work/drawn.csv" "$work/all.csv" || fail "the CSV drawn with --from differs"
head -c -30 "$work/all.csv" > "$work/cut.csv"  # the last row cut short
timeout 60 "$program" sweep "$work/grid.json" "$work/y.csv" --from "$work/cut.csv" 2> "$work/err"
[ $? = 2 ] && grep -q "cut.csv: line 13: " "$work/err" || { fail "a cut CSV was not refused by its line:"; cat "$work/err"; }

sed 's/^3,income,10,1,10,0.1,1,6,10,2.5,/3,income,10,1,10,0.1,1,6,10,2.75,/' "$work/all.csv" > "$work/other.csv"
timeout 60 "$program" sweep "$work/grid.json" "$work/y.csv" --from "$work/other.csv" 2> "$work/err"
[ $? = 2 ] && grep -q "variant 3 has incomeInterval 2.75 where the grid has 2.5" "$work/err" ||
  { fail "a CSV of another grid was not refused:"; cat "$work/err"; }

if /usr/bin/python3 -c "import distributed" 2> /dev/null; then
  timeout 240 /usr/bin/python3 "$root/tools/sweep_dask.py" "$work/grid.json" "$work/dask.csv" --local 2 --shards 3 \
    --program "$program" > "$work/out" 2>&1 || { fail "the Dask driver failed:"; cat "$work/out"; }
  cmp -s "$work/dask.csv" "$work/all.csv" || fail "the Dask cluster's CSV differs from the threads'"
  [ -s "$work/dask.svg" ] || fail "the Dask driver drew no map"
else
  fail "python3-distributed is missing for /usr/bin/python3 (scripts/setup.sh installs it)"
fi
exit $failed
