#!/usr/bin/env python3
"""Whole-process wall time of headless autoplay runs of two builds of the program, side by side.

Each pair runs both programs once, in alternating order (A then B, then B then A, ...), so a change
in the machine's load falls on both alike. Every run gets a fresh, empty save folder (--save-dir),
so each one starts from a new save and writes its SQLite file and log there. The time is the whole
process: start-up, asset loading, the first frame, the game hour, the summary and the exit.

    bench/compare_autoplay.py NEW_PROGRAM OLD_PROGRAM [--pairs 11] [--seconds 3600]

Prints each pair, then the medians, game seconds per wall second and the median of the per-pair
ratios (old time / new time: how many times faster the first program is).
"""
import argparse
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(program, seconds, extra):
    folder = tempfile.mkdtemp(prefix="salon-pair-")
    try:
        cmd = [program, "--headless", "--autoplay", "--seconds", str(seconds), "--save-dir", folder] + extra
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
    p.add_argument("new")
    p.add_argument("old")
    p.add_argument("--pairs", type=int, default=11)
    p.add_argument("--seconds", type=float, default=3600)
    p.add_argument("--new-arg", action="append", default=[], help="an extra option for the first program")
    p.add_argument("--old-arg", action="append", default=[], help="an extra option for the second program")
    a = p.parse_args()
    seconds = int(a.seconds) if a.seconds == int(a.seconds) else a.seconds
    new_t, old_t, ratios = [], [], []
    run_once(a.new, seconds, a.new_arg)  # warm the page cache for both
    run_once(a.old, seconds, a.old_arg)
    for i in range(a.pairs):
        if i % 2 == 0:
            n = run_once(a.new, seconds, a.new_arg)
            o = run_once(a.old, seconds, a.old_arg)
        else:
            o = run_once(a.old, seconds, a.old_arg)
            n = run_once(a.new, seconds, a.new_arg)
        new_t.append(n)
        old_t.append(o)
        ratios.append(o / n)
        print(f"pair {i + 1:2d}: first {n:.3f} s  second {o:.3f} s  ratio {o / n:.3f}", flush=True)
    mn, mo = statistics.median(new_t), statistics.median(old_t)
    print(f"median: first {mn:.3f} s  second {mo:.3f} s")
    if seconds:
        print(f"game s per wall s: first {seconds / mn:.0f}  second {seconds / mo:.0f}")
    print(f"ratio of medians {mo / mn:.3f}; median of per-pair ratios {statistics.median(ratios):.3f} "
          f"(range {min(ratios):.3f}-{max(ratios):.3f})")


if __name__ == "__main__":
    main()
