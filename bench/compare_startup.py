#!/usr/bin/env python3
"""Start-up side by side: the same program started on several copies of the content, alternating
run by run, each run headless to its first frames only (--seconds 0). Prints each copy's median and
its ratio to the last copy (the reference).

    python3 bench/compare_startup.py build/app/salon new=assets old=/tmp/assets-json [--runs 21]

Used to check that the salon's meshes read from glTF start no slower than from the JSON meshes
they replaced (the old copy: the generator's JSON output, e.g. assets of an older checkout)."""
import argparse
import statistics
import subprocess
import sys
import tempfile
import time


def main():
    p = argparse.ArgumentParser()
    p.add_argument("program")
    p.add_argument("copies", nargs="+", help="NAME=ASSET_FOLDER, the last the reference")
    p.add_argument("--runs", type=int, default=21)
    a = p.parse_args()
    copies = [c.split("=", 1) for c in a.copies]
    times = {name: [] for name, _ in copies}
    with tempfile.TemporaryDirectory() as save:
        for _ in range(a.runs):
            for name, folder in copies:
                start = time.perf_counter()
                subprocess.run([a.program, "--headless", "--seconds", "0", "--assets", folder, "--save-dir", save],
                               check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                times[name].append(time.perf_counter() - start)
    ref = statistics.median(times[copies[-1][0]])
    for name, _ in copies:
        m = statistics.median(times[name])
        print("%-8s median %.1f ms  ratio to %s %.3f" % (name, m * 1000, copies[-1][0], m / ref))


if __name__ == "__main__":
    sys.exit(main())
