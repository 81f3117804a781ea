#!/usr/bin/env python3
"""The tween engine's ratios against tweeny and against its own float tween, from one run of salon_bench.

    bench/tween_ratios.py [BUILD/salon_bench] [--repetitions 7] [--min-time 0.1]
    bench/tween_ratios.py NEW/salon_bench --against OLD/salon_bench [--rounds 5]

Runs the tween benchmarks (bench/TweenBench.cpp, bench/TweenyComparison.cpp) in one process with
their repetitions interleaved at random, so that a change in the machine's load falls on every one
alike, takes each one's median ns_per_item and prints the table of ratios with its goal: the
engine's time over tweeny's for the same work, and a four-item sequence's time per running item
over one in-place float tween's.

With --against, two builds of the bench (say one of an earlier commit) run the engine's float
tweens (in place and through setters), its four-item sequences and tweeny's float tweens by
turns, one process after the other for --rounds rounds, and it prints each one's median ns per
item side by side with new / old.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys

SIZES = [1000, 10000, 100000]
FILTER = "BM_(FloatFields|FourItemFieldSequences|Engine|Tweeny)"


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("bench", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "build", "salon_bench"))
    p.add_argument("--repetitions", type=int, default=7)
    p.add_argument("--min-time", type=float, default=0.1)
    p.add_argument("--against", help="a second salon_bench to compare with, run by turns")
    p.add_argument("--rounds", type=int, default=5)
    a = p.parse_args()
    if a.against:
        return compare(a)
    cmd = [a.bench, f"--benchmark_filter={FILTER}", f"--benchmark_repetitions={a.repetitions}",
           "--benchmark_enable_random_interleaving=true", f"--benchmark_min_time={a.min_time}",
           "--benchmark_format=json"]
    done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    if done.returncode != 0:
        sys.exit(f"{a.bench} exited with {done.returncode}")
    runs = {}
    for b in json.loads(done.stdout)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        runs.setdefault(b["run_name"], []).append(b["ns_per_item"])
    ns = {name: statistics.median(v) for name, v in runs.items()}

    def ratio(num, den):
        if num not in ns or den not in ns:
            return None
        return ns[num] / ns[den]

    rows = []
    for n in SIZES + [1000000]:
        rows.append((f"in-place float tweens / tweeny, {n}", ratio(f"BM_EngineInPlace/{n}", f"BM_TweenyInPlace/{n}"),
                     0.33 if n == 100000 else None))
    for n in SIZES + [1000000]:
        rows.append((f"setter float tweens / tweeny, {n}", ratio(f"BM_EngineSetter/{n}", f"BM_TweenySetter/{n}"), 1.0))
    for n in SIZES:
        rows.append((f"four-item sequence / tweeny 4-point, first item, {n}",
                     ratio(f"BM_EnginePath/{n}/0", f"BM_TweenyPath/{n}/0"), 1.5))
    for n in SIZES:
        rows.append((f"four-item sequence / tweeny 4-point, two finished, {n}",
                     ratio(f"BM_EnginePath/{n}/1", f"BM_TweenyPath/{n}/1"), 1.5))
    for n in SIZES:
        rows.append((f"sequence per running item / float tween, {n}",
                     ratio(f"BM_FourItemFieldSequences/{n}", f"BM_FloatFields/{n}"), 1.1))
    with open("/proc/loadavg") as f:
        load = f.read().split()[:3]
    print(f"median of {a.repetitions} interleaved repetitions; load average {' '.join(load)}")
    print(f"{'measure':58s} {'ratio':>7s} {'goal':>7s}")
    for name, r, goal in rows:
        shown = f"{r:7.3f}" if r is not None else "    n/a"
        mark = "" if goal is None or r is None else ("  ok" if r <= goal else "  MISSED")
        print(f"{name:58s} {shown} {('<= ' + format(goal, 'g')) if goal else '':>7s}{mark}")


COMPARED = "BM_(EngineInPlace|TweenyInPlace|EngineSetter|TweenySetter|FloatFields|FourItemFieldSequences)/(1000|100000)$"


def compare(a):
    runs = {a.bench: {}, a.against: {}}
    for _ in range(a.rounds):
        for bench in (a.against, a.bench):
            done = subprocess.run([bench, f"--benchmark_filter={COMPARED}", f"--benchmark_min_time={a.min_time}",
                                   "--benchmark_format=json"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            if done.returncode != 0:
                sys.exit(f"{bench} exited with {done.returncode}")
            for b in json.loads(done.stdout)["benchmarks"]:
                runs[bench].setdefault(b["name"], []).append(b["ns_per_item"] * 1e9)
    with open("/proc/loadavg") as f:
        load = f.read().split()[:3]
    print(f"median ns per item of {a.rounds} rounds by turns; load average {' '.join(load)}")
    print(f"{'benchmark':34s} {'old':>8s} {'new':>8s} {'new/old':>8s}")
    for name in sorted(runs[a.bench]):
        new = statistics.median(runs[a.bench][name])
        old = statistics.median(runs[a.against].get(name, [float("nan")]))
        print(f"{name:34s} {old:8.3f} {new:8.3f} {new / old:8.3f}")


if __name__ == "__main__":
    main()
