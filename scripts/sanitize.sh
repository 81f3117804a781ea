#!/usr/bin/env bash
# The sanitizer job: the whole tree (library, game, program, tests, fuzz targets; not the
# benchmarks, whose figures mean nothing under sanitizers) built with clang, AddressSanitizer
# (leaks included) and UndefinedBehaviorSanitizer in build-sanitize/ (or $SALON_SANITIZE_BUILD),
# (clang's warnings stay warnings here: the gcc build of scripts/test.sh keeps them errors),
# then the full test suite, then each fuzz target for $SALON_FUZZ_SECONDS (default 5), with at most
# $SALON_JOBS compile jobs and test processes (default: every core). Any finding
# fails the job. With --configure-only it only prepares the build folder (scripts/fuzz.sh uses it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# ccache (where installed) serves a repeated build of the same tree from any folder: paths below
# the tree count as relative, the folder built in is not hashed, and the precompiled headers'
# sources are compared, not their times.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"  # debug builds too: the folder is not part of the key
build="${SALON_SANITIZE_BUILD:-$root/build-sanitize}"
bash "$root/scripts/setup.sh"
if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  if command -v ccache > /dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSALON_SANITIZE=ON -DSALON_FUZZ=ON -DSALON_BUILD_BENCH=OFF -DSALON_WERROR=OFF "${launcher[@]}"
fi
[ "${1:-}" = --configure-only ] && exit 0

# SALON_JOBS caps the compile jobs and the test processes, as in the test command.
jobs="${SALON_JOBS:-$(nproc)}"
cmake --build "$build" --parallel "$jobs"

# Every finding is fatal; the suppressions name only the system's GL driver (see lsan.supp and
# keep-loaded.c for why the driver is kept mapped until the leak check).
cc -shared -fPIC -O2 -o "$build/keep-loaded.so" "$root/scripts/keep-loaded.c"
# intercept_tls_get_addr=0: this compiler's runtime takes a thread-local block that a library
# loaded with dlopen (the GL driver) gets from malloc, when it happens to start 16 bytes past a
# page boundary, for the header an old C library put there, and reads a bogus address and length
# from the two words before it; the leak checker's tracer then crashes at exit ("Tracer caught
# signal 11") on a test that passed. Which address malloc returns decides it, so it came and went.
# Without the interception those blocks are not scanned: what the driver keeps only there is
# covered by its lines in lsan.supp.
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:verify_asan_link_order=0:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
# Mesa's software rasteriser draws on the calling thread: fewer threads for the tracer to stop at
# exit. The pictures are the same either way.
export LP_NUM_THREADS=0
# The layer check (build.*) compiles probes and reads gcc's messages: the test command runs it.
(cd "$build" && LD_PRELOAD="$build/keep-loaded.so" ctest --output-on-failure --parallel "$jobs" --timeout 600 \
  -E '^build\.')

SALON_FUZZ_NO_BUILD=1 SALON_SANITIZE_BUILD="$build" bash "$root/scripts/fuzz.sh" "${SALON_FUZZ_SECONDS:-5}"
