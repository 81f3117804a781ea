#!/usr/bin/env bash
# The ThreadSanitizer job: the libraries and the tests of worlds on threads (tests/salon/
# WorldsApartTest.cpp, two salon worlds stepping at once on two threads; tests/app/
# SweepSplitTest.cpp, a small tuning sweep on threads against shards) built with clang and
# -fsanitize=thread in build-tsan/ (or $SALON_TSAN_BUILD), then those tests. Any race fails the job.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SALON_TSAN_BUILD:-$root/build-tsan}"
bash "$root/scripts/setup.sh"
mkdir -p "$build"
if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  if command -v ccache > /dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSALON_TSAN=ON -DSALON_BUILD_TESTS=OFF -DSALON_BUILD_BENCH=OFF -DSALON_BUILD_APP=OFF -DSALON_WERROR=OFF \
    "${launcher[@]}" > "$build/configure.log" 2>&1 || { cat "$build/configure.log" >&2; exit 1; }
fi
cmake --build "$build" --parallel "${SALON_JOBS:-$(nproc)}" --target salon_worlds_tsan
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
"$build/salon_worlds_tsan"
