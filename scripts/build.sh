#!/usr/bin/env bash
# Configures and builds the whole tree into build/ (or $SALON_BUILD_DIR) with $SALON_JOBS jobs (one a
# core unless set), as $SALON_BUILD_TYPE (RelWithDebInfo unless set; CI builds Release as well). Quiet: the configure and compile output goes to build/build.log and is shown
# only when a step fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SALON_BUILD_DIR:-$root/build}"
jobs="${SALON_JOBS:-$(nproc)}"
type="${SALON_BUILD_TYPE:-RelWithDebInfo}"
bash "$root/scripts/setup.sh"
mkdir -p "$build"
log="$build/build.log"
: >"$log"
if [ ! -f "$build/build.ninja" ]; then
  if ! cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" >>"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "build: configuring failed (the whole output is in $log)" >&2
    exit 1
  fi
fi
echo "build: compiling into $build with $jobs jobs"
if ! cmake --build "$build" --parallel "$jobs" >>"$log" 2>&1; then
  grep -E -B2 -A12 'error|FAILED' "$log" | head -n 80 >&2 || tail -n 60 "$log" >&2
  echo "build: compiling failed (the whole output is in $log)" >&2
  exit 1
fi
echo "build: done"
