#!/usr/bin/env bash
# Steady play allocates nothing: from 600 to 1200 s of autoplay (after the bot's last guest) the
# real program makes no heap allocation at all, SQLite's and the save's included, counted by
# scripts/alloc-count.sh (exact, whatever the machine's load).
#   tests/app/steady_allocations.sh PROGRAM
set -euo pipefail
program="$1"
root="$(cd "$(dirname "$0")/../.." && pwd)"
# A sanitizer build has its own allocator in the program, which no preloaded counter can replace.
if nm "$program" 2>/dev/null | grep ' __asan_init$' >/dev/null; then  # (no -q: nm is read to its end)
  echo "steady allocations: $program is a sanitizer build; not counted"
  exit 0
fi
out="$(bash "$root/scripts/alloc-count.sh" -f 600 -t 1200 "salon=$program")"
echo "$out"
count="$(awk '$1 == "salon" { print $2 }' <<<"$out")"
[ "$count" = 0 ] || { echo "steady allocations: $count heap allocations from 600 to 1200 s, none expected" >&2; exit 1; }
