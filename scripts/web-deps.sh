#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2, Bullet, SQLite, zlib and libpng, PCRE2, stb, TinyGLTF) for
# WebAssembly from Debian's source packages, once: the result is kept in a folder named after the
# compiler's and the packages' versions under $SALON_WEB_CACHE (default ~/.cache/salon-web),
# outside the clone, and a later call with the same versions only prints that folder. The header-only libraries (nlohmann
# JSON, spdlog with fmt, CLI11, stb) come from Debian's -dev packages, linked into the same folder
# so that the web compiler sees them without the rest of the system's headers.
#
#   bash scripts/web-deps.sh        prints the prefix folder (include/, lib/) on its last line
# Quiet: each step's output goes to a log in the cache, shown only when the step fails.
set -euo pipefail
self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
cache="${SALON_WEB_CACHE:-${HOME:-/root}/.cache/salon-web}"
jobs="${SALON_JOBS:-$(nproc)}"

src_packages=(libsdl2 bullet sqlite3 pcre2)
version_of() { apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'; }
emver="$(dpkg-query -W -f='${Version}' emscripten)"
key="em-$emver"
for p in "${src_packages[@]}"; do
  v="$(version_of "$p")"
  [ -n "$v" ] || { echo "web-deps: no source package $p (are deb-src lines in the apt sources? scripts/setup.sh adds them)" >&2; exit 1; }
  key="$key $p-$v"
done
prefix="$cache/deps-$(echo "$key" | sha256sum | cut -c1-16)"
if [ -f "$prefix/done" ] && cmp -s "$prefix/done" <(echo "$key"; sha256sum <"$self"); then
  echo "$prefix"
  exit 0
fi

# Each library is built once into the prefix and marks itself done there (prefix/.built-NAME,
# holding its recipe); a changed recipe builds that library again.
work="$cache/work"
rm -rf "$work"
mkdir -p "$work" "$prefix/include" "$prefix/lib"
log="$cache/web-deps.log"
: >"$log"
step() {  # step NAME COMMAND...: runs quietly, shows the log's end when it fails
  echo "web-deps: $1" >&2
  shift
  if ! "$@" >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "web-deps: failed (the whole output is in $log)" >&2
    exit 1
  fi
}
# Emscripten's own library cache is read-only as Debian ships it; the libraries it builds on
# demand go to a writable copy.
export EM_CACHE="$cache/em-cache-$emver"
if [ ! -d "$EM_CACHE" ]; then cp -r /usr/share/emscripten/cache "$EM_CACHE.tmp" && mv "$EM_CACHE.tmp" "$EM_CACHE"; fi
# The compiler's JavaScript tools need Debian's node modules (acorn), wherever node comes from.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
flags="-O2 -fexceptions"

cd "$work"
# built NAME RECIPE: whether NAME was built with this recipe (a function body) already
built() { [ -f "$prefix/.built-$1" ] && [ "$(cat "$prefix/.built-$1")" = "$(declare -f "$2")" ]; }
unpack() {  # unpack PACKAGE: the upstream tarball, without Debian's packaging
  [ -n "$(ls "$1"_*.orig.tar.* 2>/dev/null)" ] || step "fetching the source package $1" apt-get source -q --download-only "$1"
  local tarball
  tarball="$(ls "$1"_*.orig.tar.* | grep -v -- '-www' | head -n 1)"
  mkdir -p "$1" && tar xf "$tarball" -C "$1" --strip-components=1
}
library() {  # library NAME RECIPE: runs RECIPE (a function) unless NAME was built with it
  built "$1" "$2" && return 0
  "$2"
  declare -f "$2" >"$prefix/.built-$1"
}

# SDL2: the window, input, sound and the preference path, on the browser's canvas and Web Audio.
sdl2() {
unpack libsdl2
step "building SDL2" emcmake cmake -S libsdl2 -B libsdl2/build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="$flags" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_THREADS=OFF -DSDL2_DISABLE_SDL2MAIN=ON
step "building SDL2" cmake --build libsdl2/build --parallel "$jobs" --target install
}
library sdl2 sdl2

# Bullet: the dynamics, collision and math libraries only, in single precision as Debian's.
bullet() {
unpack bullet
step "building Bullet" emcmake cmake -S bullet -B bullet/build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_CXX_FLAGS="$flags" -DBUILD_SHARED_LIBS=OFF -DINSTALL_LIBS=ON \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
step "building Bullet" cmake --build bullet/build --parallel "$jobs" --target install
}
library bullet bullet

# SQLite: the amalgamation is generated from the source tree by its own makefile (host cc, tclsh),
# then compiled for the web without threads or loadable extensions.
sqlite() {
unpack sqlite3
step "generating sqlite3.c" sh -c "cd sqlite3 && ./configure --quiet >/dev/null && make -s sqlite3.c"
step "building SQLite" emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
  -c sqlite3/sqlite3.c -o sqlite3/sqlite3.o
step "building SQLite" emar rcs "$prefix/lib/libsqlite3.a" sqlite3/sqlite3.o
cp sqlite3/sqlite3.h sqlite3/sqlite3ext.h "$prefix/include/"
}
library sqlite sqlite

# zlib, for libpng: its compression sources compiled as they are (its own build makes a shared
# library too; the gz* file functions are left out, libpng needs none of them).
zlib() {
unpack zlib
step "building zlib" sh -c "cd zlib && for f in adler32 compress crc32 deflate infback \
  inffast inflate inftrees trees uncompr zutil; do emcc -O2 -c \$f.c -o \$f.o || exit 1; done"
step "building zlib" sh -c "emar rcs '$prefix/lib/libz.a' zlib/*.o"
cp zlib/zlib.h zlib/zconf.h "$prefix/include/"
}
library zlib zlib

# libpng: the picture decoder (PNG only), static, without its tools or tests.
libpng() {
unpack libpng1.6
step "building libpng" emcmake cmake -S libpng1.6 -B libpng1.6/build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="-O2" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
step "building libpng" cmake --build libpng1.6/build --parallel "$jobs" --target install
}
library libpng libpng

# PCRE2 (8-bit, no JIT: WebAssembly has none).
pcre2() {
unpack pcre2
step "building PCRE2" emcmake cmake -S pcre2 -B pcre2/build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="-O2" -DBUILD_SHARED_LIBS=OFF -DPCRE2_BUILD_PCRE2GREP=OFF \
  -DPCRE2_BUILD_TESTS=OFF -DPCRE2_SUPPORT_JIT=OFF -DPCRE2_BUILD_PCRE2_8=ON
step "building PCRE2" cmake --build pcre2/build --parallel "$jobs" --target install
}
library pcre2 pcre2

# stb: Debian's libstb-dev ships the headers and a shared library of their implementations; the
# same implementations compiled for the web.
stb() {
printf '#define STB_IMAGE_IMPLEMENTATION\n#include <stb/stb_image.h>\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb/stb_image_write.h>\n#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb/stb_truetype.h>\n' >stb.c
step "building stb" emcc -O2 -I"$prefix/include" -c stb.c -o stb.o
step "building stb" emar rcs "$prefix/lib/libstb.a" stb.o
}

# Header-only libraries from Debian's -dev packages.
for h in nlohmann spdlog fmt CLI stb; do
  [ -d "/usr/include/$h" ] || { echo "web-deps: /usr/include/$h is missing (scripts/setup.sh installs it)" >&2; exit 1; }
  ln -sfn "/usr/include/$h" "$prefix/include/$h"
done
library stb stb

# TinyGLTF: Debian's libtinygltf-dev ships the header and a shared library of its implementation
# (on stb_image and nlohmann JSON); the same implementation compiled for the web.
tinygltf() {
[ -f /usr/include/tiny_gltf.h ] || { echo "web-deps: /usr/include/tiny_gltf.h is missing (scripts/setup.sh installs it)" >&2; exit 1; }
ln -sfn /usr/include/tiny_gltf.h "$prefix/include/tiny_gltf.h"
printf '#define TINYGLTF_IMPLEMENTATION\n#include <tiny_gltf.h>\n' >tiny_gltf.cpp
step "building TinyGLTF" em++ -std=c++17 -O2 -fexceptions -I"$prefix/include" -I"$prefix/include/stb" -c tiny_gltf.cpp -o tiny_gltf.o
step "building TinyGLTF" emar rcs "$prefix/lib/libtinygltf.a" tiny_gltf.o
}
library tinygltf tinygltf

rm -rf "$work"
{ echo "$key"; sha256sum <"$self"; } >"$prefix/done"
echo "$prefix"
