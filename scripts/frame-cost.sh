#!/usr/bin/env bash
# The drawn frame's cost, side by side: each program plays the salon in a 540 x 960 window (or
# -s WIDTHxHEIGHT) under Xvfb with four guests seated (a save made for it: four guests, every track
# at level 10), the bot playing, and the whole process's CPU time per shown frame is measured (every
# thread, the software rasteriser's included) after a warm-up, with the real time per frame and the
# 99th percentile of the intervals between shown frames. -S SCENE plays another scene instead (no
# bot: the samples run by themselves). The runs alternate between the programs, round after round,
# so a busy machine weighs on all of them alike; the table gives each one's medians and its CPU
# ratio to the first, and the load average before and after. -p also asks each program for the
# renderer's breakdown of a frame's CPU by stage (SALON_FRAME_PHASES, platform/render/FramePhases.h;
# a build without it ignores it) and prints each run's last line of it; the stages are finished one
# by one then, so such runs cost a little more a frame than runs without -p.
#
#   scripts/frame-cost.sh [-p] [-r ROUNDS] [-n FRAMES] [-w WARMUP] [-s WxH] [-S SCENE] NAME=PROGRAM[@ASSETS] ...
#
# PROGRAM is a salon executable; @ASSETS plays it on another content folder (--assets). An old
# build that has a --release switch gets it, so that both behave as release builds.
# Example: the old program, the new one on the old content, the new one on its own:
#   git archive OLD assets | tar -x -C /tmp/old
#   scripts/frame-cost.sh old=/old/build/app/salon new-old-content=build/app/salon@/tmp/old/assets \
#     new=build/app/salon
set -euo pipefail
rounds=3 frames=600 warmup=300 size=540x960 scene=Main phases=""
usage() { sed -n '2,21p' "$0" >&2; exit 2; }
while getopts "pr:n:w:s:S:" o; do
  case "$o" in
    p) phases=1 ;;
    r) rounds="$OPTARG" ;;
    n) frames="$OPTARG" ;;
    w) warmup="$OPTARG" ;;
    s) size="$OPTARG" ;;
    S) scene="$OPTARG" ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || usage
[[ "$size" =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "frame-cost: -s $size is not WIDTHxHEIGHT" >&2; exit 2; }
width="${BASH_REMATCH[1]}" height="${BASH_REMATCH[2]}"
[[ "$scene" =~ ^[A-Za-z0-9_]+$ ]] || { echo "frame-cost: -S $scene is not a scene name" >&2; exit 2; }
for t in Xvfb sqlite3 cc; do command -v "$t" >/dev/null || { echo "frame-cost: $t is missing (scripts/setup.sh installs it)" >&2; exit 2; }; done

here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d -t salon-frame-cost.XXXXXX)"
xvfb=""
cleanup() { [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
cc -O2 -shared -fPIC -o "$work/shim.so" "$here/frame-cost-shim.c" -ldl

# One display for every run (a run's window is its only client).
Xvfb -displayfd 3 -screen 0 "$((width > 1280 ? width : 1280))x$((height > 1024 ? height : 1024))x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "frame-cost: Xvfb gave no display" >&2; cat "$work/xvfb.log" >&2; exit 1; }
display=":$(head -1 "$work/display")"

sqlite3 "$work/seed.db" "CREATE TABLE prefs(\"key\" TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;
INSERT INTO prefs VALUES ('HairSalon_IsFirstLoad',0,1),('HairSalon_CurrentGold',0,1000),
('HairSalon_CurrentGuestCount',0,4),('HairSalon_CurrentHairCount',0,10),
('HairSalon_CurrentGrowSpeed',0,10),('HairSalon_CurrentIncome',0,10);"

names=() programs=() assets=()
for entry in "$@"; do
  name="${entry%%=*}" rest="${entry#*=}"
  [ "$name" != "$entry" ] || { echo "frame-cost: $entry is not NAME=PROGRAM[@ASSETS]" >&2; exit 2; }
  program="${rest%%@*}" asset=""
  [ "$program" != "$rest" ] && asset="${rest#*@}"
  [ -x "$program" ] || { echo "frame-cost: $program is not a program" >&2; exit 2; }
  names+=("$name") programs+=("$program") assets+=("$asset")
done

run() {  # index round -> prints cpu and wall ms a frame and the p99 interval
  local i="$1" r="$2" save="$work/save-$1-$2" args=(--seed 1 --width "$width" --height "$height")
  if [ "$scene" = Main ]; then args+=(--autoplay); else args+=(--scene "$scene"); fi
  mkdir -p "$save"
  cp "$work/seed.db" "$save/prefs.db"
  args+=(--save-dir "$save")
  [ -n "${assets[$i]}" ] && args+=(--assets "${assets[$i]}")
  "${programs[$i]}" --help 2>/dev/null | grep -q -- '--release' && args+=(--release)
  local line lines
  lines="$(DISPLAY="$display" FRAME_WARMUP="$warmup" FRAME_COUNT="$frames" LD_PRELOAD="$work/shim.so" \
    SALON_FRAME_PHASES="$phases" timeout 300 "${programs[$i]}" "${args[@]}" 2>&1 >/dev/null | grep -E '^(FRAMECOST|FRAMEPHASES)' || true)"
  line="$(grep FRAMECOST <<<"$lines" || true)"
  if [ -n "$phases" ]; then
    printf 'round %d  %-22s %s\n' "$r" "${names[$i]}" "$(grep FRAMEPHASES <<<"$lines" | tail -1 | sed 's/^FRAMEPHASES //')" >&2
  fi
  [ -n "$line" ] || { echo "frame-cost: ${names[$i]} round $r gave no measurement" >&2; echo "nan nan nan"; return; }
  # an older shim's line has no p99
  sed -E 's/.*cpu_ms=([0-9.]+) wall_ms=([0-9.]+)( p99_ms=([0-9.]+))?.*/\1 \2 \4/' <<<"$line" | awk '{print $1, $2, ($3 == "" ? "nan" : $3)}'
}

load_before="$(cat /proc/loadavg)"
declare -A cpu wall p99
for r in $(seq "$rounds"); do
  for i in "${!names[@]}"; do
    read -r c w p < <(run "$i" "$r")
    cpu[$i]+="$c " wall[$i]+="$w " p99[$i]+="$p "
    printf 'round %d  %-22s cpu %7s ms  wall %7s ms  p99 %7s ms\n' "$r" "${names[$i]}" "$c" "$w" "$p" >&2
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {if (NR==0) print "nan"; else if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }
if [ "$scene" = Main ]; then what="Drawn salon frame, $width x $height, four guests, bot playing"
else what="Drawn frame of $scene, $width x $height"; fi
echo "$what; $rounds rounds of $frames frames after $warmup; LP_NUM_THREADS=${LP_NUM_THREADS:-unset, as the program picks}"
printf '| %-22s | %14s | %14s | %14s | %12s | %s\n' "program" "CPU ms/frame" "wall ms/frame" "p99 interval" "CPU ratio" "rounds (CPU ms)"
first=""
for i in "${!names[@]}"; do
  c="$(median <<<"${cpu[$i]}")" w="$(median <<<"${wall[$i]}")" p="$(median <<<"${p99[$i]//nan/}")"
  [ -z "$first" ] && first="$c"
  ratio="$(awk -v a="$c" -v b="$first" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "nan" }')"
  printf '| %-22s | %14s | %14s | %14s | %12s | %s\n' "${names[$i]}" "$c" "$w" "$p" "$ratio x" "${cpu[$i]}"
done
echo "load average before: $load_before"
echo "load average after:  $(cat /proc/loadavg)"
