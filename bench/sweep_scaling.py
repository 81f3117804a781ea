#!/usr/bin/python3
"""Variants per second of a tuning sweep on 1, 2, 4, 8 and all cores, and the same sweep through a
local Dask cluster against threads. Each run is the whole program (`salon sweep`, or the Dask driver
tools/sweep_dask.py), timed from outside; the configurations are interleaved round by round and
each figure is the median of the rounds, so the machine's other load falls on all of them alike.

    /usr/bin/python3 bench/sweep_scaling.py [--rounds 3] [--per-thread 8] [--program build/app/salon]

Every variant is the same tuning (the salon's own, the report's four strategies, up to two game
hours each), so a run's cost is its variant count and the rates compare cores alone. Speed-up is
against one thread; efficiency is the speed-up over the thread count (100 % is linear).
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def grid(path, variants):
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"seed": 1, "samples": variants, "fields": {"incomeInterval": {"values": [2.5]}}}, f)


def timed(command):
    start = time.monotonic()
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    wall = time.monotonic() - start
    if done.returncode != 0:
        sys.exit(f"sweep_scaling: {' '.join(command)} failed: {done.stderr.strip()}")
    return wall


def load():
    with open("/proc/loadavg", encoding="ascii") as f:
        return " ".join(f.read().split()[:3])


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--per-thread", type=int, default=8, help="variants per thread in each run (default 8)")
    p.add_argument("--program", default=os.path.join(ROOT, "build", "app", "salon"))
    p.add_argument("--dask-workers", type=int, default=8, help="worker processes of the local cluster (default 8)")
    p.add_argument("--no-dask", action="store_true")
    args = p.parse_args(argv)
    program = os.path.abspath(args.program)
    cores = os.cpu_count() or 1
    counts = sorted({c for c in (1, 2, 4, 8, cores) if c <= cores})
    work = tempfile.mkdtemp(prefix="sweep-scaling-")
    runs = {}  # name -> (threads, variants, command)
    for c in counts:
        g = os.path.join(work, f"threads{c}.json")
        grid(g, c * args.per_thread)
        runs[f"threads {c}"] = (c, c * args.per_thread,
                                [program, "sweep", g, os.path.join(work, f"t{c}.csv"), "--threads", str(c), "--no-progress"])
    if not args.no_dask:
        w = args.dask_workers
        g = os.path.join(work, "dask.json")
        grid(g, w * args.per_thread)
        runs[f"dask {w} workers"] = (w, w * args.per_thread,
                                     ["/usr/bin/python3", os.path.join(ROOT, "tools", "sweep_dask.py"), g,
                                      os.path.join(work, "dask.csv"), "--local", str(w), "--shards", str(4 * w),
                                      "--program", program, "--no-map"])
        if f"threads {w}" not in runs:
            g = os.path.join(work, f"threads{w}.json")
            grid(g, w * args.per_thread)
            runs[f"threads {w}"] = (w, w * args.per_thread,
                                    [program, "sweep", g, os.path.join(work, f"t{w}.csv"), "--threads", str(w), "--no-progress"])
    print(f"sweep_scaling: {cores} cores, {args.rounds} rounds, {args.per_thread} variants a thread; load average before: {load()}")
    walls = {name: [] for name in runs}
    for r in range(args.rounds):
        order = list(runs) if r % 2 == 0 else list(reversed(runs))  # alternate the order round by round
        for name in order:
            walls[name].append(timed(runs[name][2]))
    single = statistics.median(walls["threads 1"]) / runs["threads 1"][1]  # seconds a variant on one thread
    print(f"{'run':<18}{'variants':>9}{'median s':>10}{'variants/s':>12}{'speed-up':>10}{'efficiency':>12}   rounds (s)")
    for name, (threads, variants, _) in runs.items():
        wall = statistics.median(walls[name])
        rate = variants / wall
        speedup = rate * single
        print(f"{name:<18}{variants:>9}{wall:>10.2f}{rate:>12.2f}{speedup:>10.2f}{100 * speedup / threads:>11.0f}%   "
              + ", ".join(f"{x:.2f}" for x in walls[name]))
    if not args.no_dask:
        w = args.dask_workers
        ratio = statistics.median(walls[f"dask {w} workers"]) / statistics.median(walls[f"threads {w}"])
        print(f"dask {w} workers against threads {w}, the same {w * args.per_thread} variants: {ratio:.2f} x the wall time "
              "(the cluster's start-up and one program start a shard included)")
    print(f"load average after: {load()}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
