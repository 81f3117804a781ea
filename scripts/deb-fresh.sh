#!/usr/bin/env bash
# The Debian package installed on a plain Debian 12 (a fresh chroot made by the shared
# fresh-machine tool): `apt-get install ./salon_*.deb` pulls the run-time dependencies the package
# lists, then tests/package/installed_run.sh runs the installed program headless. Needs root and
# the Debian mirror; takes minutes. The chroot clones the committed HEAD: commit first.
#   usage: bash scripts/deb-fresh.sh   (FRESH_RUN, FRESH_BASE as the tool takes them)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
deb="$(bash "$root/scripts/deb.sh" | tail -1)"
stage="$(mktemp -d -t salon-deb-stage.XXXXXX)"
trap 'rm -rf "$stage"' EXIT
cp "$deb" "$stage/"
tool="${FRESH_TOOL:-$root/../shared/tools/fresh-machine.sh}"
[ -f "$tool" ] || tool=/work/shared/tools/fresh-machine.sh
cd "$root"
FRESH_SHARED="$stage" bash "$tool" \
  "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /root/shared/$(basename "$deb") >/dev/null && apt-get install -y -qq python3 >/dev/null && bash tests/package/installed_run.sh"
