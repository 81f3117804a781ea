#!/usr/bin/env bash
# Run on a plain Debian 12 after `apt-get install ./salon_*.deb` (scripts/deb-fresh.sh): the
# installed program is on the PATH, finds its assets without options, plays a minute headless from
# the console and prints its state; the menu entry and the icon are where the desktop looks.
set -uo pipefail
failed=0
fail() { echo "installed_run: $*"; failed=1; }
command -v salon >/dev/null || { echo "installed_run: salon is not on the PATH"; exit 1; }
[ -f /usr/share/applications/salon.desktop ] || fail "no menu entry"
grep -q '^Exec=salon' /usr/share/applications/salon.desktop || fail "the menu entry does not start salon"
[ -f /usr/share/icons/hicolor/128x128/apps/salon.png ] || fail "no icon"
out="$(cd / && HOME="$(mktemp -d)" salon --headless --exec "tap start" --exec "wait 30" --exec "buy hair" --state 2>/tmp/salon-err)"
rc=$?
[ $rc -eq 0 ] || { fail "salon exited $rc"; cat /tmp/salon-err; }
echo "$out" | python3 -c '
import json, sys
s = json.loads(sys.stdin.read().strip().splitlines()[-1])
gm = s["gameManager"]
assert gm is not None, "no game manager: the assets were not found"
print("installed_run: gold", gm["gold"], "hair level", gm.get("currentHairCount"))
' || fail "the state report is not the salon's"
grep -q "\[error\]" /tmp/salon-err && { fail "errors were logged"; cat /tmp/salon-err; }
[ $failed -eq 0 ] && echo "installed_run: the installed salon ran headless"
exit $failed
