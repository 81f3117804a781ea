#!/usr/bin/env bash
# The physics' cost, as ratios measured in one run (bench/PhysicsBench.cpp, bench/ArenaBench.cpp):
#
#  1. The engine's physics layer over Bullet alone, piles of 100, 1,000 and 5,000 boxes settling
#     for 150 steps, without and with 200 trigger boxes, continuous collision on in both (goal at
#     most 1.05). Instruction counts under callgrind (repeatable on a busy machine: both sides'
#     150 steps in one process, counted inclusive; the layer's first step, which puts the scene into
#     its simulation, is left out as the reference's constructor is), and the median of ROUNDS
#     timed runs in which the two take steps in turn.
#  2. Heap allocations per physics step in steady piles of 1,000 and 5,000 boxes (goal: none).
#  3. The combat arena at 2, 8, 32 and 128 towers: ms per frame (median of ROUNDS), bullets out, and
#     the exponent of cost against bullets (goal: 128 towers within 16.7 ms, exponent at most 1),
#     also from the instructions of the frames under callgrind (each size alone). Given OLD_BENCH
#     too, the two builds run in turn, round after round, and each size's ratio is printed.
#
#   scripts/physics-cost.sh [-r ROUNDS] [-q] BENCH [OLD_BENCH]
#     -q  leave out the callgrind counts (the slow part, a few minutes)
#
# BENCH is a build's salon_bench. OLD_BENCH of an older commit: add a worktree of it, copy this
# tree's bench/ArenaBench.cpp into its bench/, build it there (SALON_JOBS=4 bash scripts/build.sh).
set -euo pipefail
rounds=3
counts=1
while getopts "r:q" o; do
  case "$o" in
    r) rounds="$OPTARG" ;;
    q) counts=0 ;;
    *) sed -n '2,20p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] && [ $# -le 2 ] || { sed -n '2,20p' "$0" >&2; exit 2; }
for b in "$@"; do [ -x "$b" ] || { echo "physics-cost: $b is not a program" >&2; exit 2; }; done
bench="$1" old="${2:-}"
work="$(mktemp -d -t salon-physics-cost.XXXXXX)"
trap 'rm -rf "$work"' EXIT
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

configs=(100/0 1000/0 5000/0 100/200 1000/200 5000/200)
if [ "$counts" = 1 ]; then
  command -v valgrind >/dev/null || { echo "physics-cost: valgrind is missing (scripts/setup.sh installs it)" >&2; exit 2; }
  # three at a time: the 5,000-box piles take the longest
  i=0
  for c in "${configs[@]}"; do
    n="${c//\//_}"
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.$n" \
      --toggle-collect='MeasuredLayerStep(*' --toggle-collect='MeasuredBulletStep(*' \
      "$bench" --benchmark_filter="^BM_PhysicsLayerOverhead/$c/" >/dev/null 2>"$work/cg.$n.err" &
    i=$((i + 1))
    [ $((i % 3)) -eq 0 ] && wait
  done
  wait
  for t in 2 8 32 128; do
    valgrind --tool=callgrind --callgrind-out-file="$work/ca.$t" --toggle-collect='World::Step(float)' \
      "$bench" --benchmark_filter="^BM_ArenaTowersAt/$t/" --benchmark_format=json >"$work/ca.$t.json" 2>"$work/ca.$t.err" &
  done
  wait
  for t in 2 8 32 128; do
    callgrind_annotate --inclusive=yes "$work/ca.$t" 2>/dev/null | grep -m1 -E 'World::Step\(float\) \[' >"$work/ca.$t.txt" || true
  done
  for c in "${configs[@]}"; do
    n="${c//\//_}"
    callgrind_annotate --inclusive=yes "$work/cg.$n" >"$work/cg.$n.txt" 2>/dev/null || true
  done
fi
for r in $(seq "$rounds"); do
  "$bench" --benchmark_filter='^BM_PhysicsLayerOverhead' --benchmark_format=json >"$work/over.$r.json" 2>/dev/null
done
"$bench" --benchmark_filter='^BM_PhysicsSteadyStepAllocations' --benchmark_format=json >"$work/allocs.json" 2>/dev/null
for r in $(seq "$rounds"); do
  order=("$bench")
  [ -n "$old" ] && { if [ $((r % 2)) -eq 1 ]; then order=("$old" "$bench"); else order=("$bench" "$old"); fi; }
  for b in "${order[@]}"; do
    tag=new; [ "$b" = "$old" ] && tag=old
    "$b" --benchmark_filter='^BM_ArenaTowers/' --benchmark_format=json >"$work/arena.$tag.$r.json" 2>/dev/null
  done
done

python3 - "$work" "$rounds" "$counts" "${old:+1}" "${configs[@]}" <<'PY'
import json, math, os, re, statistics, sys
work, rounds, counts, has_old, configs = sys.argv[1], int(sys.argv[2]), sys.argv[3] == "1", sys.argv[4] == "1", sys.argv[5:]

def instructions(n):
    path = "%s/cg.%s.txt" % (work, n)
    found = {}
    for line in open(path) if os.path.exists(path) else []:
        m = re.match(r"\s*([\d,]+) .*(MeasuredLayerStep|MeasuredBulletStep)\(\S+\) \[", line)
        if m:
            found.setdefault(m.group(2), int(m.group(1).replace(",", "")))
    if len(found) != 2:
        return None
    return found["MeasuredLayerStep"], found["MeasuredBulletStep"]

timed = {}
for r in range(1, rounds + 1):
    for b in json.load(open("%s/over.%d.json" % (work, r)))["benchmarks"]:
        key = "/".join(b["name"].split("/")[1:3])
        timed.setdefault(key, []).append((b["layer_over_bullet"], b["layer_ms_per_step"], b["bullet_ms_per_step"], b["same_poses"]))

print()
print("physics layer / Bullet alone, 150 steps of a settling pile (goal <= 1.05)")
print("%-7s %-9s %18s %18s %10s %14s %12s %6s" % ("boxes", "triggers", "layer instr", "Bullet instr", "instr", "timed median", "layer ms", "same"))
for c in configs:
    boxes, triggers = c.split("/")
    ins = instructions(c.replace("/", "_")) if counts else None
    t = timed.get(c, [])
    med = statistics.median(x[0] for x in t) if t else float("nan")
    ms = statistics.median(x[1] for x in t) if t else float("nan")
    same = "yes" if t and all(x[3] == 1 for x in t) else "no"
    if ins:
        print("%-7s %-9s %18s %18s %10.3f %14.3f %12.3f %6s" % (boxes, triggers, "{:,}".format(ins[0]), "{:,}".format(ins[1]), ins[0] / ins[1], med, ms, same))
    else:
        print("%-7s %-9s %18s %18s %10s %14.3f %12.3f %6s" % (boxes, triggers, "-", "-", "-", med, ms, same))

print()
print("heap allocations per step, steady pile with 200 triggers and hooks (goal 0)")
for b in json.load(open("%s/allocs.json" % work))["benchmarks"]:
    print("%-7s %g" % (b["name"].split("/")[1], b["allocs_per_step"]))

def arena(tag):
    runs = []
    for r in range(1, rounds + 1):
        p = "%s/arena.%s.%d.json" % (work, tag, r)
        if os.path.exists(p):
            bs = json.load(open(p))["benchmarks"]
            if bs and "ms_t2" in bs[0]:
                runs.append(bs[0])
    return runs

print()
print("combat arena, whole frame (goal: 128 towers <= 16.7 ms, exponent <= 1)")
new = arena("new")
old = arena("old") if has_old else []
head = "%-8s %12s %10s" % ("towers", "ms/frame", "bullets")
if old:
    head += " %14s %10s %10s" % ("old ms/frame", "bullets", "new / old")
print(head)
for t in (2, 8, 32, 128):
    k = "t%d" % t
    nm = statistics.median(x["ms_" + k] for x in new)
    line = "%-8d %12.3f %10.1f" % (t, nm, statistics.median(x["bullets_" + k] for x in new))
    if old:
        om = statistics.median(x["ms_" + k] for x in old)
        line += " %14.3f %10.1f %10.3f" % (om, statistics.median(x["bullets_" + k] for x in old), nm / om)
    print(line)
def exps(runs):
    return tuple(statistics.median(x.get(k, float("nan")) for x in runs) for k in ("exponent", "exponent_top", "exponent_towers"))
fmt = "%.2f fitted over the four sizes, %.2f between 32 and 128 towers; against towers %.2f"
print("exponent of cost against bullets: " + fmt % exps(new))
if old:
    print("old build:                        " + fmt % exps(old))
if counts:
    xs, ys = [], []
    for t in (2, 8, 32, 128):
        try:
            ins = int(open("%s/ca.%d.txt" % (work, t)).read().split()[0].replace(",", ""))
            bullets = json.load(open("%s/ca.%d.json" % (work, t)))["benchmarks"][0]["bullets"]
        except (OSError, ValueError, IndexError, KeyError):
            continue
        xs.append(math.log(bullets))
        ys.append(math.log(ins))
        print("  %3d towers: %16s instructions in the frames, %6.1f bullets" % (t, "{:,}".format(ins), bullets))
    if len(xs) == 4:
        m = len(xs)
        slope = (m * sum(x * y for x, y in zip(xs, ys)) - sum(xs) * sum(ys)) / (m * sum(x * x for x in xs) - sum(xs) ** 2)
        top = (ys[3] - ys[2]) / (xs[3] - xs[2])
        print("exponent of instructions against bullets: %.2f fitted over the four sizes, %.2f between 32 and 128 towers" % (slope, top))
PY
echo
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
