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
  "--autoplay --strategy fastest|--strategy takes one of affordable, cheapest, income, cheapest-idle, income-idle"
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

# Another scene than the salon, driven by the console: its button is listed and clicked by name,
# the salon's commands answer with a message, nothing crashes.
mkdir -p "$work/assets/Scenes"
cp "$(dirname "$0")/../../assets/ProjectSettings.json" "$work/assets/"
ln -s "$(cd "$(dirname "$0")/../../assets" && pwd)/Resources" "$work/assets/Resources"
cat >"$work/assets/Scenes/Plain.json" <<'SCENE'
{"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "Gallery", "rect": true, "layer": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Next", "rect": true, "transform": {"sizeDelta": [200, 100], "anchoredPosition": [-340, 660]},
     "components": [{"type": "Image"}, {"type": "Button"}]}]}]}
SCENE
[ "$("$program" --assets "$work/assets" --list-scenes)" = Plain ] || fail "--list-scenes does not list Plain"
timeout 60 "$program" --headless --assets "$work/assets" --scene Plain --save-dir "$work/plain" \
  --exec "click Next; key a; keydown up; wait 0.5; keyup up; press 5 5; release 5 5; wait-frames 3" \
  --exec "gold 5" --exec "buy hair" --state >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 1 ] || { fail "plain scene: exit status $status (1: the salon's commands were refused)"; cat "$work/err"; }
grep -q 'gold: there is no game manager' "$work/err" || fail "plain scene: gold did not say why"
tail -1 "$work/out" | python3 -c '
import json, sys
s = json.load(sys.stdin)
assert s["gameManager"] is None, s
assert s["buttons"] == [{"name": "Next", "screen": "Gallery", "centre": [200.0, 1620.0], "clickable": True}], s
' || fail "plain scene: the state does not list its button"

# Release by default: the kit's debug log ("QUESS==>Panel Stack Push ...") only with --debug; the
# engine's own start-up line ("-----------------") in both.
for mode in release debug; do
  flag=""; [ "$mode" = debug ] && flag=--debug
  rm -rf "$work/log-$mode"
  "$program" --headless $flag --save-dir "$work/log-$mode" --exec "wait 1" --exec "tap start" >/dev/null 2>&1
  kit=$(grep -c 'QUESS==>Panel Stack Push' "$work/log-$mode/log.txt")
  grep -q -- '-----------------' "$work/log-$mode/log.txt" || fail "$mode: the start-up line is missing from the log"
  if [ "$mode" = release ] && [ "$kit" != 0 ]; then fail "release: the kit's debug log wrote $kit lines"; fi
  if [ "$mode" = debug ] && [ "$kit" = 0 ]; then fail "--debug: the kit's debug log wrote nothing"; fi
done

# No display: one line, then the headless run, exit 0.
start=$(date +%s)
env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$program" --save-dir "$work/save2" --seconds 5 >"$work/out" 2>"$work/err"
status=$?
took=$(( $(date +%s) - start ))
[ "$status" = 0 ] || { fail "no display: exit status $status"; cat "$work/err"; }
[ "$took" -le 30 ] || fail "no display: took $took s"
[ "$(wc -l <"$work/err")" = 1 ] || { fail "no display: not one line on standard error:"; cat "$work/err"; }
grep -q 'no window: .*running headless' "$work/err" || fail "no display: the fallback is not named"
# A display that does not answer (no server on :987): the same.
if [ -e /tmp/.X11-unix/X987 ]; then
  echo "program_options: a server runs on :987; that case is skipped"
else
  DISPLAY=:987 timeout 60 "$program" --save-dir "$work/save2" --seconds 2 >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" = 0 ] || { fail "unanswering display: exit status $status"; cat "$work/err"; }
  [ "$(wc -l <"$work/err")" = 1 ] && grep -q 'no window: .*running headless' "$work/err" ||
    { fail "unanswering display: not the one fallback line:"; cat "$work/err"; }
fi

# A save folder that cannot be made (below a file): the run still plays and ends.
touch "$work/file"
timeout 60 "$program" --headless --save-dir "$work/file/save" --seconds 2 >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 0 ] || [ "$status" = 1 ] || { fail "unwritable save folder: exit status $status"; cat "$work/err"; }
[ "$status" != 124 ] || fail "unwritable save folder: hung"

[ "$failed" = 0 ] && echo "program_options: ok"
exit "$failed"
