#!/usr/bin/env python3
"""Whole-process wall time of headless autoplay runs of several builds of the program, side by side.

Each round runs every program once, in an order that rotates from round to round, so a change in
the machine's load falls on all of them alike. Every run gets a fresh, empty save folder
(--save-dir), so each one starts from a new save and writes its SQLite file and log there. The time
is the whole process: start-up, asset loading, the first frame, the game hour, the summary and the
exit.

    bench/compare_autoplay.py PROGRAM... [--rounds 11] [--seconds 3600]

A PROGRAM may carry options of its own, quoted as one argument: "OLD/salon --assets OLD/assets"
runs an older build on the content it was made with.

The last program is the reference. Prints each round, then per program the median time, game
seconds per wall second, and the median of the per-round ratios (reference time / its time: how
many times faster than the reference it is).
"""
import argparse
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(program, seconds):
    folder = tempfile.mkdtemp(prefix="salon-pair-")
    try:
        cmd = shlex.split(program) + ["--headless", "--autoplay", "--seconds", str(seconds), "--save-dir", folder]
        start = time.perf_counter()
        done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wall = time.perf_counter() - start
        if done.returncode != 0:
            sys.exit(f"{program} exited with {done.returncode}")
        return wall
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("programs", nargs="+")
    p.add_argument("--rounds", type=int, default=11)
    p.add_argument("--seconds", type=float, default=3600)
    a = p.parse_args()
    seconds = int(a.seconds) if a.seconds == int(a.seconds) else a.seconds
    progs = a.programs
    n = len(progs)
    times = [[] for _ in progs]
    for prog in progs:  # warm the page cache for all
        run_once(prog, seconds)
    for r in range(a.rounds):
        order = [(r + k) % n for k in range(n)]
        got = {}
        for i in order:
            got[i] = run_once(progs[i], seconds)
        for i in range(n):
            times[i].append(got[i])
        print(f"round {r + 1:2d}: " + "  ".join(f"{got[i]:.3f} s" for i in range(n)), flush=True)
    ref = times[-1]
    for i, prog in enumerate(progs):
        med = statistics.median(times[i])
        ratios = [ref[k] / times[i][k] for k in range(a.rounds)]
        speed = f"  {seconds / med:.0f} game s per wall s" if seconds else ""
        print(f"{prog}: median {med:.3f} s{speed}; against the last: median of per-round ratios "
              f"{statistics.median(ratios):.3f} (range {min(ratios):.3f}-{max(ratios):.3f}), "
              f"ratio of medians {statistics.median(ref) / med:.3f}")


if __name__ == "__main__":
    main()
