#!/usr/bin/env bash
# The samples end alike at every frame step. The block puzzle's scripted play (a bounced roll, a
# wrong roll, a roll bounced by it, an undo, the solution) gives one outcome, block for block, at
# 1/30, 1/60, 1/120, 1/144 and 0.1 s; the combat arena's walk through a tower's fire ends on the
# same screen with hit points within one bullet's damage at 1/30, 1/60, 1/120 and 1/144 s.
set -uo pipefail
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 - "$program" "$work" <<'PY'
import json, subprocess, sys
program, work = sys.argv[1], sys.argv[2]

def run(scene, commands, step=None):
    args = [program, "--headless", "--scene", scene, "--save-dir", work + "/save"]
    if step:
        args += ["--step", step]
    for c in ["wait 0.3"] + commands + ["state"]:
        args += ["--exec", c]
    p = subprocess.run(args, capture_output=True, text=True, timeout=120)
    if p.returncode != 0 or "[error]" in p.stderr:
        sys.exit("%s at %s: the run failed or logged errors: %s" % (scene, step, p.stderr[-2000:]))
    return [json.loads(l) for l in p.stdout.splitlines() if l.startswith("{")][-1]

bad = []

# ---- the puzzle: the clicks are found once (where the state shows each block), then the whole
# play runs at every step
played = []
for move in ["Red", "Blue", "Red", "Red", "Green", "undo", "Green", "Green", "Red", "Amber", "Violet"]:
    if move == "undo":
        played += ["click Undo", "wait 1.5"]
        continue
    shown = {b["name"]: b for b in run("BlockPuzzle", played)["puzzle"]["blocks"]}
    played += ["click %d %d" % tuple(shown[move]["screen"]), "wait 1.3"]

def outcome(state):
    p = state["puzzle"]
    return {"blocks": [(b["name"], b["rolls"], b["dir"], [round(v, 4) for v in b["position"]]) for b in p["blocks"]],
            "undoStack": p["undoStack"], "victories": p["victories"], "screens": state["screens"]}

steps = {"1/30": "0.0333333333", "1/60": "0.0166666667", "1/120": "0.0083333333", "1/144": "0.0069444444",
         "0.1": "0.1"}
outcomes = {name: outcome(run("BlockPuzzle", played, step)) for name, step in steps.items()}
first = outcomes["1/60"]
if first["victories"] != 1 or first["screens"][-1:] != ["Victory"]:
    bad.append("puzzle: the play does not end in victory at 1/60: %s" % json.dumps(first))
for name, o in outcomes.items():
    if o != first:
        bad.append("puzzle: another outcome at %s: %s" % (name, json.dumps(o)))

# ---- the arena: up the middle lane into the west tower's fire, then left
walk = ["keydown up", "wait 2.4666666667", "keyup up", "keydown left", "wait 0.7666666667", "keyup left", "wait 3"]
ends = {}
for name in ["1/30", "1/60", "1/120", "1/144"]:
    a = run("CombatArena", walk, steps[name])
    ends[name] = (a["screens"], a["arena"]["player"]["hp"], a["arena"]["victories"], a["arena"]["failures"])
screens = {json.dumps(e[0]) + " %d %d" % (e[2], e[3]) for e in ends.values()}
if len(screens) != 1:
    bad.append("arena: different screens: %s" % ends)
hps = [e[1] for e in ends.values()]
if max(hps) - min(hps) > 2:  # a tower's bullet takes 2
    bad.append("arena: hit points apart by more than a bullet: %s" % ends)
if bad:
    print("step_outcomes: " + "\n".join(bad))
    sys.exit(1)
print("step_outcomes: puzzle %s; arena %s" % (json.dumps(first["blocks"]), ends))
PY
