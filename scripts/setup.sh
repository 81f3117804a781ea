#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with; does nothing when all are present.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config git
  libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri
  libbullet-dev libsqlite3-dev libpcre2-dev nlohmann-json3-dev libspdlog-dev libfmt-dev libcli11-dev
  libstb-dev fonts-dejavu-core fonts-noto-color-emoji libfreetype-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick sqlite3
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
