#!/usr/bin/env bash
# The web build: sets up (scripts/setup.sh: the compiler, the browser), builds the web libraries
# once (scripts/web-deps.sh, cached outside the clone), builds the game into build-web/ and serves
# its page at http://127.0.0.1:8080 until stopped.
#   bash scripts/web.sh [--port N] [--build-only]
# Quiet: the configure and compile output goes to build-web/build.log, shown when a step fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# ccache (where installed) serves a repeated build of the same tree from any folder: paths below
# the tree count as relative, the folder built in is not hashed, and the precompiled headers'
# sources are compared, not their times.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"  # debug builds too: the folder is not part of the key
build="${SALON_WEB_BUILD_DIR:-$root/build-web}"
jobs="${SALON_JOBS:-$(nproc)}"
port=8080
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    --port=*) port="${1#--port=}"; shift ;;
    --build-only) serve=0; shift ;;
    *) echo "web: unknown option $1 (--port N, --build-only)" >&2; exit 2 ;;
  esac
done
case "$port" in ''|*[!0-9]*) echo "web: --port needs a number, not \"$port\"" >&2; exit 2 ;; esac

bash "$root/scripts/setup.sh"
deps="$(bash "$root/scripts/web-deps.sh" | tail -n 1)"
emver="$(dpkg-query -W -f='${Version}' emscripten)"
export EM_CACHE="${SALON_WEB_CACHE:-${HOME:-/root}/.cache/salon-web}/em-cache-$emver"
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
mkdir -p "$build"
log="$build/build.log"
: >"$log"
if [ ! -f "$build/build.ninja" ] || ! grep -q "SALON_WEB_DEPS:PATH=$deps\$" "$build/CMakeCache.txt"; then
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  if ! emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSALON_WEB_DEPS="$deps" \
      -DSALON_BUILD_TESTS=OFF -DSALON_BUILD_BENCH=OFF -DSALON_WERROR=OFF "${launcher[@]}" >>"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "web: configuring failed (the whole output is in $log)" >&2
    exit 1
  fi
fi
echo "web: compiling into $build with $jobs jobs"
if ! cmake --build "$build" --parallel "$jobs" >>"$log" 2>&1; then
  grep -E -B2 -A12 'error|FAILED' "$log" | head -n 80 >&2 || tail -n 60 "$log" >&2
  echo "web: compiling failed (the whole output is in $log)" >&2
  exit 1
fi
echo "web: the page is in $build/app (index.html)"
[ "$serve" = 1 ] || exit 0
echo "web: serving http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 "$root/web/serve.py" --port "$port" "$build/app"
