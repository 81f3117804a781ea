#!/usr/bin/env bash
# The layers and rooms hold (tests/layers/rooms.txt): no source includes a header outside its own
# room and the folders its room's line names, or climbs with "../" (a scan of every file); and the
# build itself refuses such an include (probe sources that must fail with "No such file or
# directory" on exactly the forbidden header, while the headers their room may see resolve).
# The compiler's words for a missing header: gcc's, then clang's.
#   usage: layer_check.sh CMAKE BUILD_DIR SOURCE_DIR
set -uo pipefail
cmake="$1" build="$2" src="$3"
failed=0

# The scan: every project include of every source, against its room's line.
if ! out="$(python3 - "$src" <<'PY'
import os, re, sys
src = sys.argv[1]
rooms = {}
for line in open(os.path.join(src, "tests/layers/rooms.txt")):
    if not re.match(r"[a-z]", line):
        continue
    room, *sees = line.split()
    rooms[room] = sees
tops = {r.split("/")[0] for r in rooms}
def room_of(rel):
    best = ""
    for r in rooms:
        if rel.startswith(r + "/") and len(r) > len(best):
            best = r
    return best
def allowed(rel_header, room):
    for d in [room] + rooms[room]:
        if rel_header.startswith(d + "/"):
            return True
    return False
bad = 0
inc = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
for top in sorted(tops):
    for dp, _, files in os.walk(os.path.join(src, top)):
        for f in sorted(files):
            if not f.endswith((".h", ".hpp", ".cpp", ".inl", ".cc")):
                continue
            path = os.path.join(dp, f)
            rel = os.path.relpath(path, src)
            room = room_of(rel)
            if not room:
                print(f"{rel}: in no room of tests/layers/rooms.txt"); bad = 1; continue
            for n, line in enumerate(open(path, encoding="utf-8", errors="replace"), 1):
                m = inc.match(line)
                if not m:
                    continue
                h = m.group(1)
                if h.startswith(("./", "../")):
                    print(f"{rel}:{n}: include by the root path, not with ./ or ../: {h}"); bad = 1
                elif h.split("/")[0] in tops and "/" in h and not allowed(h, room):
                    print(f"{rel}:{n}: room {room} may not include {h}"); bad = 1
sys.exit(bad)
PY
)"; then
  echo "layer_check: includes outside their room's line:"; echo "$out"; failed=1
fi

# probe | the header it must not reach
probes=(
  "platform_sees_kit|kit/services/KitGame.h"
  "kit_sees_game|core/GameManager.h"
  "game_sees_app|app/Console.h"
  "game_sees_samples|samples/block_puzzle/PuzzleBoard.h"
  "runner_sees_game|core/GameManager.h"
  "samples_see_app|app/Console.h"
  "base_sees_object|platform/object/Object.h"
  "object_sees_scene|platform/scene/Resources.h"
  "scene_sees_render|platform/render/Renderer.h"
  "render_sees_tween|platform/tween/Tween.h"
  "services_see_ui|kit/ui/PanelManager.h"
)
for p in "${probes[@]}"; do
  name="${p%%|*}" header="${p#*|}"
  out="$("$cmake" --build "$build" --target "layer_probe_$name" 2>&1)"
  if [ $? = 0 ]; then
    echo "layer_check: $name compiled: the build lets it include $header"; failed=1
  elif ! grep -qF -e "$header: No such file or directory" -e "'$header' file not found" <<<"$out"; then
    echo "layer_check: $name failed, but not on $header:"; echo "$out" | tail -20; failed=1
  elif grep -qE "No such file or directory|file not found" <<<"$(grep -vF "$header" <<<"$out")"; then
    echo "layer_check: $name missed a header of its own room or below:"; echo "$out" | tail -20; failed=1
  fi
done
[ "$failed" = 0 ] && echo "layer_check: ok"
exit "$failed"
