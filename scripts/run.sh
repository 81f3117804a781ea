#!/usr/bin/env bash
# Sets up, builds and plays: the game in a window where there is a display, otherwise (the program
# says so in one line) a headless autoplay of ten game minutes that prints its summary. Extra
# arguments go to the program, after the script's own: a repeated option takes its last value, so
# `bash scripts/run.sh --seconds 5` plays five seconds. The headless demo plays on a save of its own
# in a new temporary folder, which it names, never on the player's save, unless --save-dir is given.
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
  args=(--autoplay --seconds 600)
  own_save=1
  for a in "$@"; do
    case "$a" in --save-dir|--save-dir=*) own_save=0 ;; esac
  done
  if [ "$own_save" = 1 ]; then
    demo="$(mktemp -d -t salon-demo.XXXXXX)"
    echo "run: the demo plays on a save of its own in $demo (the player's save is left alone)"
    args+=(--save-dir "$demo")
  fi
  exec "$program" "${args[@]}" "$@"
fi
