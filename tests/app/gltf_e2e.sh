#!/usr/bin/env bash
# glTF content as a content maker meets it: a textured model written by a standard tool (assimp's
# `assimp export`, from an OBJ with its material and PNG picture made here) loads and draws in a
# real window under Xvfb (the screenshot is kept in $SALON_GLTF_SHOT, the picture's red and blue
# halves both seen); a JPEG picture is reported, not decoded; a damaged file is refused with its
# reason; and the salon generator's .glb files read back in that tool.
set -uo pipefail
program="$1"
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
[ -z "${KEEP:-}" ] || echo "gltf_e2e: working in $work"
trap 'kill "${xvfb:-}" "${game:-}" 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
failed=0
fail() { echo "gltf_e2e: $*"; failed=1; }
command -v assimp >/dev/null || { echo "gltf_e2e: assimp (assimp-utils) is missing; run scripts/setup.sh"; exit 1; }

# The generator's meshes read back by the standard tool.
for f in "$root"/assets/Resources/Meshes/Salon/*.glb; do
  assimp info "$f" >"$work/info" 2>&1 || { fail "assimp cannot read $(basename "$f")"; tail -3 "$work/info"; }
  grep -q 'Primitive Types: *.*triangles' "$work/info" || { fail "assimp reads no triangles in $(basename "$f")"; tail -5 "$work/info"; }
done

# A box whose front face shows a picture of a red left half and a blue right half.
assets="$work/assets"
mkdir -p "$assets/Scenes" "$assets/Resources/Models" "$work/src"
cp "$root/assets/ProjectSettings.json" "$assets/"
python3 - "$work/src/halves.png" <<'PY'
import struct, sys, zlib
w, h = 8, 8
rows = b"".join(b"\0" + b"".join(bytes([220, 30, 30]) if x < w // 2 else bytes([30, 30, 220]) for x in range(w))
                for _ in range(h))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) + \
      chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
cat >"$work/src/box.mtl" <<'MTL'
newmtl Halves
Kd 1 1 1
map_Kd halves.png
MTL
cat >"$work/src/box.obj" <<'OBJ'
mtllib box.mtl
o Box
v -1 -1 1
v 1 -1 1
v 1 1 1
v -1 1 1
v -1 -1 -1
v 1 -1 -1
v 1 1 -1
v -1 1 -1
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 0 1
vn 0 0 -1
vn 1 0 0
vn -1 0 0
vn 0 1 0
vn 0 -1 0
usemtl Halves
f 1/1/1 2/2/1 3/3/1 4/4/1
f 6/1/2 5/2/2 8/3/2 7/4/2
f 2/1/3 6/2/3 7/3/3 3/4/3
f 5/1/4 1/2/4 4/3/4 8/4/4
f 4/1/5 3/2/5 7/3/5 8/4/5
f 5/1/6 6/2/6 2/3/6 1/4/6
OBJ
(cd "$work/src" && assimp export box.obj box.gltf -f gltf2) >"$work/export.log" 2>&1 ||
  { fail "assimp export failed"; cat "$work/export.log"; }
cp "$work/src"/box.gltf "$work/src"/*.bin "$work/src/halves.png" "$assets/Resources/Models/" 2>/dev/null
grep -q '"uri" *: *"halves.png"' "$assets/Resources/Models/box.gltf" || fail "the exported model names no PNG picture"

# The camera looks along +z at the model's front: glTF's +z face, turned to face it.
cat >"$assets/Scenes/Model.json" <<'SCENE'
{"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "transform": {"localPosition": [0, 0, -5]},
   "components": [{"type": "Camera", "fieldOfView": 50, "backgroundColor": [0, 0, 0, 1]}]},
  {"name": "Sun", "transform": {"localRotation": [10, 10, 0]}, "components": [{"type": "Light", "lightType": 0, "intensity": 1}]},
  {"name": "Box", "transform": {"localRotation": [0, 180, 0]}, "components": [
    {"type": "MeshFilter", "mesh": {"asset": "Models/box"}},
    {"type": "MeshRenderer", "sharedMaterials": [{"asset": "Models/box#material1"}]}]}]}
SCENE

# Headless: it loads without a complaint, and the material has its picture.
timeout 60 "$program" --headless --assets "$assets" --scene Model --save-dir "$work/save" --seconds 0.2 \
  >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 0 ] || { fail "the model's scene: exit status $status"; cat "$work/err"; }
if grep -E '\[(error|warning)\]' "$work/save/log.txt"; then fail "loading the model logged a complaint"; fi

# A JPEG picture is reported by name and the model still loads; a damaged file is refused.
sed 's/halves.png/halves.jpg/' "$assets/Resources/Models/box.gltf" >"$assets/Resources/Models/jpeg.gltf"
printf '\xff\xd8\xff\xe0 not really a JPEG' >"$assets/Resources/Models/halves.jpg"
head -c 200 "$assets/Resources/Models/box.gltf" >"$assets/Resources/Models/cut.gltf"
sed 's/"Models\/box"/"Models\/jpeg"/; s/"Models\/box#material1"/"Models\/jpeg#material1"/' "$assets/Scenes/Model.json" >"$assets/Scenes/Jpeg.json"
sed 's/"Models\/box"/"Models\/cut"/; s/"Models\/box#material1"/"Models\/box#material7"/' "$assets/Scenes/Model.json" >"$assets/Scenes/Cut.json"
timeout 60 "$program" --headless --assets "$assets" --scene Jpeg --save-dir "$work/jpeg" --seconds 0.2 >/dev/null 2>&1
grep -q 'picture 0 (halves.jpg) is .*not a PNG: only PNG pictures are read' "$work/jpeg/log.txt" ||
  { fail "a JPEG picture is not reported"; grep -E 'warning|error' "$work/jpeg/log.txt"; }
timeout 60 "$program" --headless --assets "$assets" --scene Cut --save-dir "$work/cut" --seconds 0.2 >/dev/null 2>&1
status=$?
[ "$status" != 124 ] || fail "a damaged model hangs the run"
grep -q 'Models/cut.gltf: ' "$work/cut/log.txt" || { fail "a damaged model is not refused with its reason"; cat "$work/cut/log.txt"; }
grep -q 'the model has 2 materials, no material7' "$work/cut/log.txt" || fail "a missing part is not named"

# In a window: the front face shows both halves of the picture.
shot="${SALON_GLTF_SHOT:-$work/shot.png}"
if ! command -v Xvfb >/dev/null; then
  echo "gltf_e2e: Xvfb is missing; the window part is skipped"
else
  Xvfb -displayfd 3 -screen 0 720x1280x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 600); do [ -s "$work/display" ] && break; sleep 0.1; done
  rm -f "$shot"
  DISPLAY=":$(head -1 "$work/display")" "$program" --assets "$assets" --scene Model --save-dir "$work/window" \
    --width 400 --height 400 --exec "wait-frames 5" --exec "screenshot $shot" >"$work/out" 2>"$work/err" &
  game=$!
  for _ in $(seq 600); do [ -s "$shot" ] && break; kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
  sleep 0.3
  kill -TERM "$game" 2>/dev/null
  wait "$game" 2>/dev/null
  if [ ! -s "$shot" ]; then
    fail "no screenshot of the model"; cat "$work/err"
  else
    python3 - "$shot" <<'PY' || fail "the model's picture is not drawn (red left, blue right)"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat, w, h, ctype = 8, b"", 0, 0, 0
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b"IHDR":
        w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
    elif kind == b"IDAT":
        idat += body
    pos += 12 + n
raw = zlib.decompress(idat)
bpp = 4 if ctype == 6 else 3
stride = w * bpp
rows, prev = [], bytearray(stride)
for y in range(h):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b = prev[i]
        c = prev[i - bpp] if i >= bpp else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
def px(x, y):
    r = rows[y]
    return r[x * bpp], r[x * bpp + 1], r[x * bpp + 2]
left, right = px(w * 42 // 100, h // 2), px(w * 58 // 100, h // 2)
print("gltf_e2e: left", left, "right", right)
assert left[0] > 2 * left[2] and left[0] > 60, left
assert right[2] > 2 * right[0] and right[2] > 60, right
PY
  fi
fi
[ "$failed" = 0 ] && echo "gltf_e2e: ok"
exit "$failed"
