#!/usr/bin/env bash
# `salon --check` on the committed content passes; on a copy with one name misspelt it fails and
# names the name, the object and the file: a button action, an animation event, an animated
# property, a component type and a field. A folder that is no asset folder is refused.
set -uo pipefail
program="$1"
assets="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "content_check: $*"; failed=1; }

"$program" --check --assets "$assets" >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 0 ] || { fail "the committed assets: exit status $status"; cat "$work/err" "$work/out"; }
grep -q ": 0 content errors" "$work/out" || { fail "the committed assets: no '0 content errors' line"; cat "$work/out"; }

# file | text | misspelt as | words the error line must hold
cases=(
  'Resources/Templates/UI/MainMenu.json|"OnTapToStartPressed"|"OnTapToStartPresed"|Templates/UI/MainMenu.json: MainMenu/Content/TapToStart: Button.onClick[0]: unknown event-list action "OnTapToStartPresed"'
  'Resources/Templates/Salon/ScissorAnimator.json|"functionName": "CutHair"|"functionName": "CutHiar"|unknown animation event "CutHiar"'
  'Resources/Templates/Salon/ScissorAnimator.json|"property": "localEulerAngles.z"|"property": "localEulerAngle.z"|state "CutHair", curve on "BladeA": unknown animated property "localEulerAngle.z": "localEulerAngle" is not a component type'
  'Scenes/Main.json|"type": "GameManager"|"type": "GameManagr"|unknown component type "GameManagr"'
  'Scenes/Main.json|"hairMaxCount"|"hairMaxCuont"|hairMaxCuont'
)
for c in "${cases[@]}"; do
  IFS='|' read -r file from to says <<<"$c"
  rm -rf "$work/assets"
  cp -r "$assets" "$work/assets"
  grep -qF -- "$from" "$work/assets/$file" || { fail "$file holds no $from"; continue; }
  python3 - "$work/assets/$file" "$from" "$to" <<'PY'
import sys
path, old, new = sys.argv[1:]
text = open(path, encoding="utf-8").read()
open(path, "w", encoding="utf-8").write(text.replace(old, new, 1))
PY
  "$program" --check --assets "$work/assets" >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" = 1 ] || fail "$to in $file: exit status $status, not 1"
  grep -qF -- "$says" "$work/err" || { fail "$to in $file: standard error lacks '$says':"; cat "$work/err"; }
done

"$program" --check --assets "$work/nothing" >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 2 ] || fail "a missing folder: exit status $status, not 2"
grep -qF "has no Scenes folder" "$work/err" || { fail "a missing folder: no reason given"; cat "$work/err"; }
exit $failed
