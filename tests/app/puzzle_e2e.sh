#!/usr/bin/env bash
# The block-rolling sample as a player plays it, driven only by console clicks: each click lands
# on a block where the state report last showed it (or on the undo button). A roll into a block is
# bounced back, a wrong roll leads to a dead end, an undo leaves it, the solution ends in the
# victory screen. Then the level in a real window under a virtual X display, its screenshot kept as
# $SALON_PUZZLE_SHOT.
set -uo pipefail
program="$1"
source "$(dirname "$0")/window_shot.sh"
work="$(mktemp -d)"
failed=0
fail() { echo "puzzle_e2e: $*"; failed=1; }
cleanup() {
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

python3 - "$program" "$work" <<'PY' || failed=1
import json, subprocess, sys
program, work = sys.argv[1], sys.argv[2]

def run(commands):
    """A fresh headless run of the sample with these console lines; its last state and its log."""
    args = [program, "--headless", "--scene", "BlockPuzzle", "--save-dir", work + "/save", "--exec", "wait 0.3"]
    for c in commands:
        args += ["--exec", c]
    args += ["--exec", "state"]
    p = subprocess.run(args, capture_output=True, text=True, timeout=60)
    if p.returncode != 0:
        sys.exit("the run failed: " + p.stderr)
    if "[error]" in p.stderr:
        sys.exit("errors were logged: " + p.stderr)
    return [json.loads(l) for l in p.stdout.splitlines() if l.startswith("{")][-1]

def blocks(state):
    return {b["name"]: b for b in state["puzzle"]["blocks"]}

played = []
def play(move, wait="wait 1.3"):
    """Clicks the block named `move` where the state of the moves so far shows it (or Undo)."""
    if move == "undo":
        played.extend(["click Undo", "wait 1.5"])
    else:
        x, y = blocks(run(played))[move]["screen"]
        played.extend(["click %d %d" % (x, y), wait])
    return run(played)

SOLUTION = ["Blue", "Green", "Green", "Red", "Red", "Amber", "Violet"]
bad = []
def check(what, ok):
    if not ok:
        bad.append(what)

start = run([])
b0 = blocks(start)
check("five blocks", len(b0) == 5)
check("each block starts at 0 rolls with its target",
      all(b["rolls"] == 0 and b["target"] >= 1 and not b["atTarget"] for b in b0.values()))
check("every block shows its shadow", all(b["shadowShown"] for b in b0.values()))
check("the check screen is open", start["screens"] == ["ClickedCheck"] and start["puzzle"]["canHitRay"])
check("the parking spot starts green and steady", start["puzzle"]["parking"]["border"] == [0, 1, 0]
      and not start["puzzle"]["parking"]["blinking"])

# Red's way is taken by Blue: the roll starts, bounces and ends where it began
x, y = b0["Red"]["screen"]
mid = blocks(run(["click %d %d" % (x, y), "wait 0.15"]))
check("a bounced roll moves the block while it plays", mid["Red"]["rolling"] and mid["Red"]["position"] != b0["Red"]["position"])
check("the parking spot blinks at a bounce", run(["click %d %d" % (x, y), "wait 0.3"])["puzzle"]["parking"]["blinking"])
s = play("Red")
check("a bounced roll counts nothing", blocks(s)["Red"]["rolls"] == 0 and s["puzzle"]["undoStack"] == 0)
check("a bounced roll ends where it began", blocks(s)["Red"]["position"] == b0["Red"]["position"])
s = play("Blue")
check("Blue rolled", blocks(s)["Blue"]["rolls"] == 1 and blocks(s)["Blue"]["atTarget"])
play("Red")
s = play("Red")  # the wrong move: Red now sits where Green must lie down
check("Red rolled twice", blocks(s)["Red"]["rolls"] == 2 and s["puzzle"]["undoStack"] == 3)
s = play("Green")
check("Green is bounced by Red", blocks(s)["Green"]["rolls"] == 0 and s["puzzle"]["undoStack"] == 3)
s = play("undo")
check("the undo took Red back one roll", blocks(s)["Red"]["rolls"] == 1 and s["puzzle"]["undoStack"] == 2
      and s["puzzle"]["undoShown"])
for move in ["Green", "Green", "Red", "Amber"]:
    s = play(move)
check("no victory before the last block", s["puzzle"]["victories"] == 0 and "Victory" not in s["screens"])
s = play("Violet")
p = s["puzzle"]
check("every block at its target", all(b["atTarget"] for b in p["blocks"]))
check("victory declared once", p["victories"] == 1)
check("the victory screen is open", s["screens"][-1] == "Victory")
check("the check screen and the undo button are gone", not p["checkScreen"] and not p["undoShown"])
check("the parking spot turns gold", p["parking"]["border"] == [1, 0.85, 0.2] or
      all(abs(a - b) < 1e-3 for a, b in zip(p["parking"]["border"], [1, 0.85, 0.2])))
check("the shadows are hidden", not any(b["shadowShown"] for b in p["blocks"]))

# "Play again" on the victory screen: the level from its start, and solvable again
played.extend(["wait 0.5", "click Again", "wait 0.5"])
s = run(played)
p = s["puzzle"]
again = blocks(s)
check("played again: the victory screen is closed", s["screens"] == ["ClickedCheck"])
check("played again: every block where and as it began",
      all(again[n]["position"] == b0[n]["position"] and again[n]["dir"] == b0[n]["dir"] and again[n]["rolls"] == 0
          and not again[n]["atTarget"] and again[n]["shadowShown"] for n in b0))
check("played again: the check screen takes rolls, the undo stack is empty",
      p["checkScreen"] and p["canHitRay"] and p["undoShown"] and p["undoStack"] == 0)
check("played again: the parking spot is green again", p["parking"]["border"] == [0, 1, 0])
check("played again: one shadow per block, none left behind", p["shadowObjects"] == 5)
for move in SOLUTION:
    s = play(move)
check("the level played again is solved again", s["puzzle"]["victories"] == 2 and s["screens"][-1] == "Victory")
# the sample keeps no save: after all these runs the store holds no key at all
import sqlite3
db = sqlite3.connect(work + "/save/prefs.db")
tables = [t for (t,) in db.execute("select name from sqlite_master where type = 'table'")]
check("no save key written", sum(db.execute('select count(*) from "%s"' % t).fetchone()[0] for t in tables) == 0)
if bad:
    print("failed: " + "; ".join(bad))
    print(json.dumps(s))
    sys.exit(1)
PY

# a real window under Xvfb, with a roll on its way
window_shot puzzle_e2e BlockPuzzle "${SALON_PUZZLE_SHOT:-/tmp/salon-puzzle.png}" \
  "wait 0.5" "click 540 1127" "wait 1.2" "click 818 1278" "wait 0.3"
exit $failed
