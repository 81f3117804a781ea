#!/usr/bin/env bash
# Runs every fuzz target in fuzz/ for SECONDS each (default 60), side by side on up to
# $SALON_FUZZ_JOBS cores (default: 4, or fewer when the machine has fewer), then prints each
# target's executions and findings. Exit status 1 when any target found a fault.
#
#   scripts/fuzz.sh            a minute each
#   scripts/fuzz.sh 5          the short run of CI
#   scripts/fuzz.sh 480        eight minutes each: with eleven targets on four cores, a long run
#
# The targets are built with clang (libFuzzer, ASan, UBSan) in build-sanitize/ (or
# $SALON_SANITIZE_BUILD), the same build the sanitizer job tests. Each target keeps its corpus in
# <build>/fuzz-corpus/<target> between runs, seeded from the real assets and fuzz/seeds/; a finding
# is written to <build>/fuzz-findings/<target>-crash-* (or leak-, timeout-, oom-) and can be
# replayed with: <build>/fuzz/<target> <that file>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="${SALON_SANITIZE_BUILD:-$root/build-sanitize}"
cores="$(nproc)"
jobs="${SALON_FUZZ_JOBS:-$(( cores < 4 ? cores : 4 ))}"

if [ "${SALON_FUZZ_NO_BUILD:-0}" != 1 ]; then
  bash "$root/scripts/sanitize.sh" --configure-only
  cmake --build "$build" --target fuzz --parallel "${SALON_JOBS:-$cores}"
fi

targets=()
for t in "$root"/fuzz/Fuzz*.cpp; do
  name="$(basename "$t" .cpp)"
  [ -x "$build/fuzz/$name" ] && targets+=("$name")
done
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no fuzz targets built in $build/fuzz" >&2; exit 2; }

corpus="$build/fuzz-corpus"
findings="$build/fuzz-findings"
logs="$build/fuzz-logs"
mkdir -p "$findings" "$logs"

# Seeds: the JSON and CSV assets of the game and of the tests, the committed seeds, and saves made by SQLite itself.
seed() {  # target, files...
  local dir="$corpus/$1"; shift
  mkdir -p "$dir"
  for f in "$@"; do [ -f "$f" ] && cp -n "$f" "$dir/$(echo "$f" | sed 's|/|_|g')" 2>/dev/null || true; done
}
seed FuzzJsonAsset $(find "$root/assets" "$root/tests/fixtures" -name '*.json') "$root"/fuzz/seeds/FuzzJsonAsset/*
# The readers' comparison starts from the small assets (the meshes are large and alike).
seed FuzzJsonReaders $(find "$root/assets" "$root/tests/fixtures" -name '*.json' -size -16k) "$root"/fuzz/seeds/FuzzJsonAsset/*
seed FuzzCsvTable $(find "$root/assets" "$root/tests/fixtures" -name '*.csv')
for t in FuzzBracketList FuzzConsole FuzzMoneyText FuzzReplayFile FuzzContentFiles FuzzReplayBody FuzzClipFile FuzzSweepInputs; do
  seed "$t" "$root"/fuzz/seeds/"$t"/*
done
# Pictures: every texture of the game; clips: every sound of the game.
seed FuzzPngCodec $(find "$root/assets" "$root/tests/fixtures" -name '*.png' -size -64k)
seed FuzzClipFile $(find "$root/assets" -name '*.wav' -size -64k)
mkdir -p "$corpus/FuzzPrefStoreOpen"
python3 - "$corpus/FuzzPrefStoreOpen" <<'EOF'
# A save as the store writes it (WAL, typed rows), whole and with an uncheckpointed -wal; each
# seed is two bytes of database length, the database, then the -wal.
import os, shutil, sqlite3, struct, sys, tempfile
out = sys.argv[1]
work = tempfile.mkdtemp()
try:
    path = os.path.join(work, "prefs.db")
    db = sqlite3.connect(path, isolation_level=None)
    db.execute("PRAGMA journal_mode=WAL")
    db.execute('CREATE TABLE prefs("key" TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID')
    rows = [("Salon_CurrentGold", 0, 1500), ("Salon_CurrentLevel", 0, 2), ("Salon_Speed", 1, 1.25),
            ("Salon_Items", 2, "[1,2,3]")]
    db.executemany("INSERT INTO prefs VALUES(?,?,?)", rows)
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    db.execute("INSERT OR REPLACE INTO prefs VALUES('Salon_CurrentGold', 0, 2500)")
    main = open(path, "rb").read()
    wal = open(path + "-wal", "rb").read()
    db.close()
    for name, blob in (("save-with-wal", struct.pack("<H", len(main)) + main + wal),
                       ("save", struct.pack("<H", len(main)) + main)):
        open(os.path.join(out, name), "wb").write(blob)
finally:
    shutil.rmtree(work)
EOF

echo "fuzz: ${#targets[@]} targets, ${seconds} s each, ${jobs} at a time"
run_one() {
  local t="$1"
  # libFuzzer exits non-zero on a finding; the summary below reads the log and the artifacts.
  ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}" \
  LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:${LSAN_OPTIONS:-}" \
    "$build/fuzz/$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/$t-" "$corpus/$t" > "$logs/$t.log" 2>&1 || true
}
started="$(date +%s)"
running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
done
wait

status=0
printf '%-20s %12s %10s %9s\n' target executions corpus findings
for t in "${targets[@]}"; do
  execs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$logs/$t.log" | grep -o '[0-9]*$' || echo '?')"
  units="$(ls "$corpus/$t" | wc -l)"
  found="$(find "$findings" -name "$t-*" -newermt "@$started" | wc -l)"
  printf '%-20s %12s %10s %9s\n' "$t" "${execs:-?}" "$units" "$found"
  if [ "$found" -gt 0 ] || grep -q 'ERROR: libFuzzer\|==ERROR\|runtime error' "$logs/$t.log"; then
    status=1
    echo "fuzz: $t found a fault; see $logs/$t.log and $findings/$t-*" >&2
  fi
done
exit "$status"
