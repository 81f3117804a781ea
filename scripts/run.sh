#!/usr/bin/env bash
# Sets up, builds and plays: the game in a window where there is a display, otherwise (the program
# says so in one line) a headless autoplay of ten game minutes that prints its summary. Extra
# arguments go to the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SALON_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
program="$build/app/salon"
if [ ! -x "$program" ]; then
  echo "run: the game program was not built ($program)" >&2
  exit 1
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$@"
else
  exec "$program" --autoplay --seconds 600 "$@"
fi
