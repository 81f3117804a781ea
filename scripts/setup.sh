#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with; does nothing when all are
# present. Quiet: apt's output goes to a log, shown only when apt fails.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config git python3
  libsdl2-dev libopengl-dev libgl-dev libegl-dev libgl1-mesa-dri
  libbullet-dev libsqlite3-dev libpcre2-dev nlohmann-json3-dev libspdlog-dev libfmt-dev libcli11-dev
  libstb-dev libpng-dev libtinygltf-dev assimp-utils vorbis-tools fonts-dejavu-core libimgui-dev fonts-noto-color-emoji libfreetype-dev
  libgtest-dev libgmock-dev libbenchmark-dev libtweeny-dev
  # instruction counts of the physics cost (scripts/physics-cost.sh)
  valgrind
  xvfb xauth xdotool imagemagick sqlite3
  clang libclang-rt-14-dev llvm
  ccache
  # the tuning sweep's cluster driver (tools/sweep_dask.py): Dask's scheduler and workers
  python3-distributed
  # the web build (scripts/web.sh): the compiler, what builds the web libraries from Debian's
  # source packages (xz and lbzip2 unpack them: zlib's comes as bzip2; make and tclsh make SQLite's
  # single source file), and the browser its test drives
  emscripten tcl make xz-utils lbzip2 chromium
)
# The web libraries are built from Debian's source packages: apt needs their lists (deb-src).
src_list=/etc/apt/sources.list.d/salon-deb-src.sources
need_src=0
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then need_src=1; fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ] && [ "$need_src" = 0 ]; then exit 0; fi
SUDO=""
if [ "$(id -u)" != 0 ]; then
  command -v sudo >/dev/null || { echo "setup: ${missing[*]} missing; run this as root (or install sudo)" >&2; exit 1; }
  SUDO=sudo
fi
if [ "$need_src" = 1 ]; then
  # the same mirror and suites as the binary packages, for source packages
  echo "setup: adding the Debian source package lists ($src_list)"
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
    $SUDO tee "$src_list" >/dev/null
fi
[ ${#missing[@]} -gt 0 ] && echo "setup: installing ${#missing[@]} Debian packages: ${missing[*]}"
log="$(mktemp -t salon-setup.XXXXXX.log)"
export DEBIAN_FRONTEND=noninteractive
if ! { $SUDO apt-get update -q && { [ ${#missing[@]} -eq 0 ] || $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"; }; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "setup: apt-get failed (the whole output is in $log)" >&2
  exit 1
fi
rm -f "$log"
echo "setup: done"
