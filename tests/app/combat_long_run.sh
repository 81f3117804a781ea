#!/usr/bin/env bash
# Thirty minutes of game time in the combat arena with the towers firing: the player walks into
# the west tower's fire, dies, retries, and again, about 240 times. The bullets out plus queued
# stay bounded by what the pool made, the pool never grows past its start-up fill, the scene's
# live objects end as they began, and the peak memory of the long run stays that of a one-minute
# run. Figures are printed for the record.
set -uo pipefail
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 - "$program" "$work" <<'PY'
import json, resource, subprocess, sys
program, work = sys.argv[1], sys.argv[2]
# a state while under fire and one once dead, before each retry
cycle = ("keydown left;wait 0.6;keyup left;keydown w;wait 0.75;keyup w;wait 1.2;state;wait 4.3;state;"
         "click RetryButton;wait 0.5")
seconds = 7.35 + 0.05

def run(name, cycles):
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    p = subprocess.run([program, "--headless", "--scene", "CombatArena", "--save-dir", f"{work}/{name}",
                        "--exec", "state", "--exec", ";".join([cycle] * cycles), "--stats"],
                       capture_output=True, text=True, timeout=600)
    if p.returncode != 0 or "[error]" in p.stderr:
        print(f"combat_long_run: the {name} run failed\n{p.stderr[-2000:]}")
        sys.exit(1)
    states = [json.loads(l) for l in p.stdout.splitlines() if l.startswith("{")]
    live = [l for l in p.stdout.splitlines() + p.stderr.splitlines() if "live objects" in l]
    # ru_maxrss of the children is the largest child so far: runs go short first, then long
    return states, live[-1] if live else "", resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss

short_states, short_live, short_rss = run("short", 8)
long_cycles = int(1800 / seconds) + 1
long_states, long_live, long_rss = run("long", long_cycles)
a = [s["arena"] for s in long_states]
game_time = long_states[-1]["time"]
worst = max(x["bullets"]["out"] + x["bullets"]["queued"] for x in a)
made = max(x["bullets"]["made"] for x in a)
out_peak = max(x["bullets"]["out"] for x in a)
shots = sum(t["shots"] for x in a[2::2] for t in x["towers"])  # the states once dead
print(f"combat_long_run: {game_time:.0f} game seconds, {a[-1]['failures']} deaths and retries, "
      f"{shots} shots; bullets made {made}, out at most {out_peak}, "
      f"out + queued at most {worst}; peak memory {short_rss} kB after a minute, {long_rss} kB after "
      f"thirty; {short_live.strip()} / {long_live.strip()}")
bad = []
if game_time < 1800: bad.append("the run was shorter than thirty minutes")
if a[-1]["failures"] < long_cycles - 1: bad.append("the player did not die in every cycle")
if shots == 0: bad.append("the towers never fired")
if worst > made or made > 36: bad.append("bullets beyond the pool's fill")
if any(x["bullets"]["out"] + x["bullets"]["queued"] != x["bullets"]["made"] for x in a): bad.append("a bullet went missing")
if short_live.split(":")[-1] != long_live.split(":")[-1]: bad.append("live objects grew")
# AddressSanitizer keeps freed memory in quarantine, so the peak grows there by design: the
# sanitizer job checks leaks instead, and only a plain build judges the peak.
import os
if "ASAN_OPTIONS" in os.environ:
    print("combat_long_run: peak memory not judged under AddressSanitizer (its quarantine grows)")
elif long_rss > short_rss * 1.10 + 2048: bad.append("memory grew")
if bad:
    print("combat_long_run: " + "; ".join(bad))
    sys.exit(1)
PY
