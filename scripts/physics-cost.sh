#!/usr/bin/env bash
# The physics step's cost, side by side: two builds of the physics benchmark (bench/PhysicsBench.cpp,
# which builds in older trees too) run in rotating order, round after round, so a busy machine
# weighs on both alike. Per build and round: ms for 1,000 boxes falling and settling (150 steps)
# and µs per step of the combat arena in play. The table gives each build's median and the
# second build's ratio to the first.
#
#   scripts/physics-cost.sh [-r ROUNDS] OLD_BENCH NEW_BENCH
#
# A bench of an older commit: add a worktree of it, copy this tree's bench/PhysicsBench.cpp into
# its bench/, and build it there (SALON_JOBS=4 bash scripts/build.sh); its salon_bench is OLD_BENCH.
set -euo pipefail
rounds=5
while getopts "r:" o; do
  case "$o" in
    r) rounds="$OPTARG" ;;
    *) sed -n '2,12p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -eq 2 ] || { sed -n '2,12p' "$0" >&2; exit 2; }
for b in "$1" "$2"; do [ -x "$b" ] || { echo "physics-cost: $b is not a program" >&2; exit 2; }; done
work="$(mktemp -d -t salon-physics-cost.XXXXXX)"
trap 'rm -rf "$work"' EXIT

for r in $(seq "$rounds"); do
  order=(0 1)
  [ $((r % 2)) -eq 0 ] && order=(1 0)
  for i in "${order[@]}"; do
    bench=$([ "$i" -eq 0 ] && echo "$1" || echo "$2")
    "$bench" --benchmark_filter='^BM_PhysicsSettle_Layer|^BM_PhysicsArenaStep' --benchmark_format=json \
      >"$work/$i.$r.json" 2>/dev/null
  done
done

python3 - "$work" "$rounds" "$1" "$2" <<'PY'
import json, statistics, sys
work, rounds, names = sys.argv[1], int(sys.argv[2]), sys.argv[3:5]
def figures(i):
    settle, arena = [], []
    for r in range(1, rounds + 1):
        for b in json.load(open("%s/%d.%d.json" % (work, i, r)))["benchmarks"]:
            if b["name"].startswith("BM_PhysicsSettle_Layer"):
                settle.append(b["real_time"])
            elif b["name"].startswith("BM_PhysicsArenaStep"):
                arena.append(b["step_us"])
    return statistics.median(settle), statistics.median(arena)
old, new = figures(0), figures(1)
print("%-48s %16s %16s" % ("build", "1000 boxes ms", "arena us/step"))
for name, f in zip(names, (old, new)):
    print("%-48s %16.2f %16.3f" % (name[-48:], f[0], f[1]))
print("%-48s %16.3f %16.3f" % ("ratio second / first", new[0] / old[0], new[1] / old[1]))
PY
