#!/usr/bin/env bash
# Heap allocations per frame of the real program over a window of game time, side by side: each
# program plays the salon headless with the autoplay bot (seed 1, its own fresh save folder), and a
# counter preloaded into it (scripts/alloc-count-shim.c) counts every allocation of the process,
# SQLite's and the C++ library's included. A refused console command ("wait -1") marks the
# window's ends; the marks' own allocations (the refusal, the commands' parsing) are measured in
# the same run and taken off, so the figure is the frames' alone. Counting is exact: the same build gives the same
# figure again, whatever the machine's load.
#
#   scripts/alloc-count.sh [-f FROM] [-t TO] [-s STACKS] NAME=PROGRAM[@ASSETS] ...
#
# FROM and TO are game seconds (default 600 and 1200). PROGRAM is a salon executable; @ASSETS plays
# it on another content folder (--assets). With -s, the call stacks of the window's allocations of
# the last program are summarised into the file STACKS (function and line, most frequent first).
# Example: the program of an older commit against this one:
#   git archive OLD assets | tar -x -C /tmp/old
#   scripts/alloc-count.sh old=/old/build/app/salon@/tmp/old/assets new=build/app/salon
set -euo pipefail
from=600 to=1200 stacks=""
while getopts "f:t:s:" o; do
  case "$o" in
    f) from="$OPTARG" ;;
    t) to="$OPTARG" ;;
    s) stacks="$OPTARG" ;;
    *) sed -n '2,17p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { sed -n '2,17p' "$0" >&2; exit 2; }
command -v cc >/dev/null || { echo "alloc-count: cc is missing (scripts/setup.sh installs it)" >&2; exit 2; }
awk -v a="$from" -v b="$to" 'BEGIN { exit !(a >= 0 && b > a) }' || { echo "alloc-count: the window $from..$to s is empty" >&2; exit 2; }

here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d -t salon-alloc-count.XXXXXX)"
trap 'rm -rf "$work"' EXIT
cc -O2 -shared -fPIC -o "$work/shim.so" "$here/alloc-count-shim.c" -ldl

# Four marks: two at FROM (one mark's cost), a "wait 0" and a mark (a wait command's parsing and
# a mark), the window's wait and a mark at TO (the same, and the window's frames).
script="wait $from; wait -1; wait -1; wait 0; wait -1; wait $(awk -v a="$from" -v b="$to" 'BEGIN { print b - a }'); wait -1"
frames="$(awk -v a="$from" -v b="$to" 'BEGIN { printf "%d", (b - a) * 60 + 0.5 }')"

printf '%-14s %12s %8s %12s\n' program allocations frames per-frame
i=0
for entry in "$@"; do
  i=$((i + 1))
  name="${entry%%=*}" rest="${entry#*=}"
  [ "$name" != "$entry" ] || { echo "alloc-count: $entry is not NAME=PROGRAM[@ASSETS]" >&2; exit 2; }
  program="${rest%%@*}" args=(--headless --autoplay --seed 1 --seconds "$to")
  [ "$program" != "$rest" ] && args+=(--assets "${rest#*@}")
  [ -x "$program" ] || { echo "alloc-count: $program is not a program" >&2; exit 2; }
  save="$work/save-$i"
  mkdir -p "$save"
  stackFile=""
  [ -n "$stacks" ] && [ "$i" -eq $# ] && stackFile="$work/stacks"
  # (the refused commands make the run end with status 1)
  line="$(ALLOC_STACKS="$stackFile" LD_PRELOAD="$work/shim.so" timeout 600 "$program" "${args[@]}" --save-dir "$save" \
    --exec "$script" 2>&1 >/dev/null | grep '^ALLOCMARKS' || true)"
  read -r -a m <<<"${line#ALLOCMARKS}"
  if [ "${#m[@]}" -ne 4 ]; then
    echo "alloc-count: $name gave ${#m[@]} marks, not 4 (did every command of \"$script\" run?)" >&2
    exit 1
  fi
  window=$((m[3] - m[2] - (m[2] - m[1])))
  printf '%-14s %12d %8d %12.5f\n' "$name" "$window" "$frames" "$(awk -v w="$window" -v f="$frames" 'BEGIN { print w / f }')"
  if [ -n "$stackFile" ] && [ -s "$stackFile" ]; then
    # One line per allocation: its frames as function (file:line), innermost first, the
    # allocator's own frames left out; then counted.
    python3 - "$stackFile" "$stacks" <<'PY'
import collections, subprocess, sys
stacks, out = open(sys.argv[1]).read().split("\n\n"), sys.argv[2]
names = {}
by_object = collections.defaultdict(set)
parsed = []
for s in stacks:
    frames = [l.split(" ", 1) for l in s.strip().splitlines() if " " in l]
    parsed.append(frames)
    for obj, off in frames:
        if obj != "?":
            by_object[obj].add(off)
for obj, offs in by_object.items():
    offs = sorted(offs)
    res = subprocess.run(["addr2line", "-f", "-C", "-e", obj] + offs, capture_output=True, text=True).stdout.splitlines()
    for k, off in enumerate(offs):
        fn, where = res[2 * k], res[2 * k + 1]
        place = obj.rsplit("/", 1)[-1] + "+" + off
        if where and not where.startswith("??"):
            names[(obj, off)] = fn + " (" + where.rsplit("/", 1)[-1] + ")"
        else:
            # no line information: the name is only the nearest exported symbol before it
            names[(obj, off)] = place + ("" if fn == "??" else " (after " + fn + ")")
count = collections.Counter()
for frames in parsed:
    if not frames:
        continue
    shown = [names.get((o, f), o + " " + f) for o, f in frames if o != "?"]
    count["\n    ".join(shown[:12])] += 1
with open(out, "w") as f:
    for text, n in count.most_common():
        f.write("%d allocations\n    %s\n\n" % (n, text))
PY
  fi
done
