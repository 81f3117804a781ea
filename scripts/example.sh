#!/usr/bin/env bash
# The kit as another game meets it: the package installed into a temporary prefix, then
# examples/merge-defence configured against that prefix alone, built and tested. Quiet unless a
# step fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SALON_BUILD_DIR:-$root/build}"
jobs="${SALON_JOBS:-$(nproc)}"
bash "$root/scripts/build.sh"
work="$(mktemp -d -t salon-example.XXXXXX)"
trap 'rm -rf "$work"' EXIT
log="$work/log"
step() {
  if ! "$@" >>"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "example: failed: $*" >&2
    exit 1
  fi
}
step cmake --install "$build" --prefix "$work/prefix" --component dev
step cmake -S "$root/examples/merge-defence" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_PREFIX_PATH="$work/prefix"
step cmake --build "$work/build" --parallel "$jobs"
echo "example: merge-defence built against the installed package in $work/prefix"
cd "$work/build"
MERGE_DEFENCE_SHOT="${MERGE_DEFENCE_SHOT:-$build/merge-defence-shot.png}" ctest --output-on-failure --timeout 300
