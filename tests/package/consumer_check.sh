#!/usr/bin/env bash
# Another game's CMake project meets the tree three ways (tests/package/consumer):
#   build-tree   find_package(Salon) with Salon_DIR at this build folder: built and run
#   install      `cmake --install` into a temporary prefix, find_package from there: built and run
#   subdirectory add_subdirectory of the source tree: configured, and one kit source and the
#                consumer's own source compiled (the layers' include roots are the tree's own)
#   usage: consumer_check.sh CMAKE BUILD_DIR SOURCE_DIR
set -uo pipefail
cmake="$1" build="$2" src="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "consumer_check: $*"; tail -n 30 "$work/log"; failed=1; }
consumer="$src/tests/package/consumer"

run_consumer() {  # NAME CONFIGURE_ARGS...
  local name="$1"; shift
  : >"$work/log"
  "$cmake" -S "$consumer" -B "$work/$name" -G Ninja "$@" >>"$work/log" 2>&1 || { fail "$name: configure failed"; return; }
  "$cmake" --build "$work/$name" >>"$work/log" 2>&1 || { fail "$name: build failed"; return; }
  "$work/$name/kit_consumer" >>"$work/log" 2>&1 || fail "$name: the program lost types"
}
run_consumer build-tree -DSalon_DIR="$build"
"$cmake" --install "$build" --prefix "$work/prefix" --component dev >"$work/log" 2>&1 || fail "install failed"
[ -f "$work/prefix/include/salon/platform/object/World.h" ] || fail "install: the headers are not under include/salon"
ls "$work/prefix"/lib*/cmake/Salon/SalonConfigVersion.cmake >/dev/null 2>&1 || fail "install: no version file"
run_consumer install -DCMAKE_PREFIX_PATH="$work/prefix"

: >"$work/log"
if "$cmake" -S "$consumer" -B "$work/sub" -G Ninja -DSALON_TREE="$src" >>"$work/log" 2>&1; then
  # a kit source through its room's include root, and the consumer's own through the layer's
  ninja -C "$work/sub" salon/CMakeFiles/kit.dir/kit/combat/ShotTower.cpp.o \
    CMakeFiles/kit_consumer.dir/kit_consumer.cc.o >>"$work/log" 2>&1 || fail "subdirectory: compiling failed"
else
  fail "subdirectory: configure failed"
fi
exit $failed
