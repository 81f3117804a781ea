#!/usr/bin/env bash
# The program as a user meets it from a shell: options that cannot run are refused with a message
# and a non-zero status before anything starts; scenes by name; without a display a window run
# says so in one line and plays headless, within seconds, and exits 0.
set -uo pipefail
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "program_options: $*"; failed=1; }

# option | words standard error must hold
cases=(
  "--step 0|--step must be a number of seconds above 0"
  "--step -1|--step must be"
  "--seconds -5|--seconds must be a number of game seconds, 0 or more"
  "--width 0|--width must be a number of pixels"
  "--height -2|--height must be a number of pixels"
  "--scene ../../etc/passwd|--scene takes a scene's name"
  "--scene NoSuchScene|there is no scene \"NoSuchScene\""
  "--seconds lots|--seconds"
)
for c in "${cases[@]}"; do
  opts="${c%%|*}"; says="${c#*|}"
  # shellcheck disable=SC2086
  timeout 20 "$program" --headless --save-dir "$work/save" $opts >"$work/out" 2>"$work/err"
  status=$?
  if [ "$status" = 0 ] || [ "$status" = 124 ]; then fail "$opts: exit status $status, not a refusal"; fi
  grep -qF -- "$says" "$work/err" || { fail "$opts: standard error lacks '$says':"; cat "$work/err"; }
done

first="$("$program" --list-scenes | head -1)"
[ "$first" = Main ] || fail "--list-scenes starts with '$first', not the salon's Main"
"$program" --headless --scene Main --save-dir "$work/save" --seconds 1 --state | tail -1 | grep -q '"gameManager":{' ||
  fail "--scene Main is not the salon"

# No display: one line, then the headless run, exit 0.
start=$(date +%s)
env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$program" --save-dir "$work/save2" --seconds 5 >"$work/out" 2>"$work/err"
status=$?
took=$(( $(date +%s) - start ))
[ "$status" = 0 ] || { fail "no display: exit status $status"; cat "$work/err"; }
[ "$took" -le 30 ] || fail "no display: took $took s"
[ "$(grep -c 'no window' "$work/err")" = 1 ] || { fail "no display: not one 'no window' line:"; cat "$work/err"; }
grep -q 'running headless' "$work/err" || fail "no display: the fallback is not named"

# A save folder that cannot be made (below a file): the run still plays and ends.
touch "$work/file"
timeout 60 "$program" --headless --save-dir "$work/file/save" --seconds 2 >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 0 ] || [ "$status" = 1 ] || { fail "unwritable save folder: exit status $status"; cat "$work/err"; }
[ "$status" != 124 ] || fail "unwritable save folder: hung"

[ "$failed" = 0 ] && echo "program_options: ok"
exit "$failed"
