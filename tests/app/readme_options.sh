#!/usr/bin/env bash
# The command line as the README describes it: the option table names exactly the program's
# options; every refusal is one line on standard error with exit status 2 and leaves nothing
# behind; a repeated option takes its last value; `report` takes the program's options on either
# side; --version; the console's help lists every command the README's console table names.
set -uo pipefail
program="$1"
root="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "readme_options: $*"; failed=1; }

# The option table: the first column's `--names` (and the `report` subcommand).
python3 - "$root/README.md" >"$work/readme" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
start = text.index("| option | what it does |")
names = set()
for line in text[start:].splitlines()[2:]:
    if not line.startswith("|"):
        break
    first = line.replace("\\|", "/").split("|")[1]
    for code in re.findall(r"`([^`]*)`", first):
        word = code.split()[0]
        if word.startswith("--") or word == "report":
            names.add(word)
print("\n".join(sorted(names)))
PY
"$program" --help >"$work/help" 2>&1 || fail "--help: exit status $?"
grep -oE '(^|[ ,])--[a-z-]+' "$work/help" | tr -d ' ,' | sort -u >"$work/program"
grep -qE '^ *report' "$work/help" && echo report >>"$work/program"
sort -u -o "$work/program" "$work/program"
if ! diff "$work/readme" "$work/program" >"$work/diff"; then
  fail "the README's option table and the program's options differ (< README, > program):"
  cat "$work/diff"
fi

# arguments | what the one line says (the save folder must stay unmade)
cases=(
  "--bogus|--bogus"
  "--seconds abc|--seconds"
  "--seconds|--seconds"
  "--seed -x|--seed"
  "--width wide|--width"
  "--step 0|--step must be a number of seconds above 0"
  "--seconds -5|--seconds must be a number of game seconds, 0 or more"
  "--width 0|--width must be a number of pixels"
  "--height 100000|--height must be a number of pixels"
  "--scene ../Main|--scene takes a scene's name"
  "--scene Nope|there is no scene \"Nope\""
  "--scene Nope --record $work/save/run.rep|there is no scene \"Nope\""
  "--list-types pdf|--list-types takes text or schema"
  "report a.svg b.svg|b.svg"
  "stray|stray"
)
for c in "${cases[@]}"; do
  args="${c%%|*}"; says="${c#*|}"
  rm -rf "$work/save"
  # shellcheck disable=SC2086
  XDG_STATE_HOME="$work/save" XDG_DATA_HOME="$work/save" timeout 20 "$program" --headless --save-dir "$work/save" $args \
    >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" = 2 ] || fail "$args: exit status $status, not 2"
  [ "$(wc -l <"$work/err")" = 1 ] || { fail "$args: not one line on standard error:"; cat "$work/err"; }
  grep -qF -- "$says" "$work/err" || { fail "$args: standard error lacks '$says':"; cat "$work/err"; }
  [ ! -e "$work/save" ] || fail "$args: the refused run made $(ls -R "$work/save" | tr '\n' ' ')"
done

# A repeated option takes its last value (the run command puts its own first).
"$program" --headless --save-dir "$work/s1" --seconds 9 --seed 5 --seconds 2 --state >"$work/out" 2>"$work/err" ||
  fail "repeated --seconds: exit status $?"
tail -1 "$work/out" | python3 -c 'import json,sys; t=json.load(sys.stdin)["time"]; assert abs(t-2)<0.05, t' ||
  fail "repeated --seconds did not take the last value"

# `report` with the program's options before and after it: the same table.
"$program" --seed 3 --assets "$root/assets" report "$work/a.svg" --max-seconds 30 >"$work/a" 2>/dev/null ||
  fail "report after the options: exit status $?"
"$program" report --max-seconds 30 "$work/b.svg" --seed 3 --assets "$root/assets" >"$work/b" 2>/dev/null ||
  fail "report before the options: exit status $?"
sed -E "s#$work/[ab]\.(svg|csv)#FILE#g" "$work/a" >"$work/a2"; sed -E "s#$work/[ab]\.(svg|csv)#FILE#g" "$work/b" >"$work/b2"
cmp -s "$work/a2" "$work/b2" || { fail "report: the options' place changed the outcome"; diff "$work/a2" "$work/b2"; }
[ -s "$work/a.svg" ] && [ -s "$work/b.svg" ] || fail "report: no SVG written"

"$program" --version | grep -qE '^salon [0-9]+\.[0-9]+' || fail "--version does not print the version"

# The console's help names every command of the README's console table, one line each.
"$program" --headless --save-dir "$work/s2" --exec help >"$work/out" 2>"$work/err" || fail "help: exit status $?"
python3 - "$root/README.md" "$work/out" <<'PY' || fail "help and the README's console table differ"
import re, sys
text = open(sys.argv[1]).read()
start = text.index("| command | what it does |")
words = set()
for line in text[start:].splitlines()[2:]:
    if not line.startswith("|"):
        break
    for code in re.findall(r"`([^`]*)`", line.split("|")[1]):
        words.add(code.split()[0])
shown = {l.split()[0] for l in open(sys.argv[2]) if l.startswith("  ") and l.split()}
missing = words - shown
assert not missing, "help lacks %s" % sorted(missing)
PY

# --verbose names the log file, which lies in the state folder unless --save-dir is given.
XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data" "$program" --headless --verbose --seconds 0 >/dev/null 2>"$work/err"
grep -qF "log file: $work/state/HairSalon/log.txt" "$work/err" || { fail "--verbose does not name the state folder's log"; head -3 "$work/err"; }
[ -f "$work/data/HairSalon/prefs.db" ] || fail "the save is not in the data folder"
[ "$failed" = 0 ] && echo "readme_options: ok"
exit "$failed"
