#!/usr/bin/env bash
# The web build's tests: builds it (scripts/web.sh --build-only: the web libraries come from the
# cache after the first time), runs its number-text test under node, then the browser test in
# Debian's headless chromium (screenshots kept in build-web/shots/). Part of scripts/test.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${SALON_WEB_BUILD_DIR:-$root/build-web}"
SALON_WEB_BUILD_DIR="$build" bash "$root/scripts/web.sh" --build-only
node "$build/number_text_web_test.js"
node "$root/tests/web/browser_e2e.mjs" "$build/app" "$build/shots"
