#!/usr/bin/env bash
# The Debian package of the game (cpack -G DEB in the build folder): the salon program, its assets,
# the menu entry and the icon. Prints the package's path.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SALON_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
cd "$build"
rm -f salon_*.deb
if ! cpack -G DEB >cpack.log 2>&1; then
  tail -n 40 cpack.log >&2
  echo "deb: cpack failed (the whole output is in $build/cpack.log)" >&2
  exit 1
fi
ls "$build"/salon_*.deb
