#!/usr/bin/env python3
"""Instructions of a headless autoplay hour under callgrind, whole process and per frame phase, side by side.

Instruction counts do not move with the machine's load, so two builds compare in one run even on a
busy machine. Each program plays the hour once under valgrind's callgrind (about a minute each,
run one after the other); the table gives the whole process and the inclusive count of the steps
named below, per program, and each program's ratio to the last one (the reference).

    bench/hour_instructions.py PROGRAM... [--seconds 3600] [--keep DIR]

A PROGRAM may carry options of its own, quoted as one argument, as for compare_autoplay.py.
"""
import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

# Inclusive costs worth a line: the frame phases' own steps and the hit test.
STEPS = [
    ("particles", "ParticleService::Step(World&)"),
    ("animators", "AnimatorService::Step(World&)"),
    ("UI raycasts", "EventSystem::RaycastAll("),
    ("tweens", "TweenEngine::Update()"),
]


def measure(program, seconds, keep):
    folder = tempfile.mkdtemp(prefix="salon-ir-")
    out = os.path.join(keep or folder, "callgrind.%d.out" % abs(hash(program)))
    try:
        cmd = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out] + shlex.split(program) + [
            "--headless", "--autoplay", "--seconds", str(seconds), "--save-dir", os.path.join(folder, "save")]
        done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if done.returncode != 0:
            sys.exit(f"{program} exited with {done.returncode} under callgrind")
        text = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", out],
                              capture_output=True, text=True, check=True).stdout
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    total = None
    steps = {}
    for line in text.splitlines():
        m = re.match(r"\s*([\d,]+)\s+\(\s*[\d.]+%\)\s+(.*)", line)
        if not m:
            continue
        count = int(m.group(1).replace(",", ""))
        what = m.group(2)
        if what.startswith("PROGRAM TOTALS"):
            total = count
            continue
        for name, symbol in STEPS:
            # the function's own line (":Name(" ... "[binary]"), its largest when inlined pieces repeat it
            if ":" + symbol in what and what.rstrip().endswith("]") and count > steps.get(name, 0):
                steps[name] = count
    if total is None:
        sys.exit("callgrind_annotate printed no total for " + program)
    return total, steps


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("programs", nargs="+")
    p.add_argument("--seconds", type=float, default=3600)
    p.add_argument("--keep", help="a folder to keep the callgrind files in")
    a = p.parse_args()
    seconds = int(a.seconds) if a.seconds == int(a.seconds) else a.seconds
    if shutil.which("valgrind") is None or shutil.which("callgrind_annotate") is None:
        sys.exit("valgrind (with callgrind_annotate) is needed: apt-get install valgrind")
    results = [measure(prog, seconds, a.keep) for prog in a.programs]
    ref_total, ref_steps = results[-1]
    rows = [("whole process", [r[0] for r in results], ref_total)]
    for name, _ in STEPS:
        rows.append((name, [r[1].get(name, 0) for r in results], ref_steps.get(name, 0)))
    width = max(len(pr) for pr in a.programs)
    print(f"instructions of {seconds} game seconds of autoplay (G = 10^9); ratio to the last program")
    for name, counts, ref in rows:
        cells = "  ".join(f"{c / 1e9:7.3f} G ({(c / ref if ref else 0):5.3f})" for c in counts)
        print(f"{name:14s} {cells}")
    for i, prog in enumerate(a.programs):
        print(f"  program {i + 1}: {prog:{width}s}")


if __name__ == "__main__":
    main()
