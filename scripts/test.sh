#!/usr/bin/env bash
# Sets up, builds and runs every test: the desktop build's suite, then the web build's tests (its
# number texts under node, the page in a headless browser; tests/web/run.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SALON_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
(cd "$build" && ctest --output-on-failure --parallel "$(nproc)" --timeout 300 "$@")
bash "$root/tests/web/run.sh"
