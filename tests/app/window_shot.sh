# Sourced by the sample scenes' end-to-end scripts: plays a scene in a real window under a virtual
# X display and checks its screenshot. Xvfb picks its own free display (-displayfd), so two tests
# never collide on a number; every wait is on a condition with a generous deadline.
#
#   window_shot NAME SCENE SHOT [console lines...]
#
# The window stays open after its lines: it is closed once the screenshot (the last line, added
# here) is written. Failures go through the caller's `fail`; $work is the caller's scratch folder.
# Without Xvfb the window part is skipped with a line.
window_shot() {
  local name="$1" scene="$2" shot="$3"
  shift 3
  if ! command -v Xvfb >/dev/null; then
    echo "$name: Xvfb is missing; the window part is skipped"
    return 0
  fi
  Xvfb -displayfd 3 -screen 0 720x1280x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 600); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { fail "window run: Xvfb gave no display"; cat "$work/xvfb.log"; return 0; }
  local display=":$(head -1 "$work/display")"
  rm -f "$shot"
  local args=()
  for c in "$@" "screenshot $shot"; do args+=(--exec "$c"); done
  DISPLAY="$display" "$program" --scene "$scene" --save-dir "$work/save-window" --width 540 --height 960 \
    "${args[@]}" >"$work/out" 2>"$work/err" &
  game=$!
  for _ in $(seq 600); do [ -s "$shot" ] && break; kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
  sleep 0.3
  kill -TERM "$game" 2>/dev/null
  wait "$game" 2>/dev/null
  game=""
  grep -q 'no window' "$work/err" && fail "window run: fell back to headless"
  grep -q '\[error\]' "$work/err" && { fail "window run: errors were logged"; cat "$work/err"; }
  python3 - "$shot" <<'PY' || fail "window run: the screenshot is missing or blank"
import sys, zlib, struct
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n"
# distinct bytes in the image data: a drawn scene has many colours, a blank frame few
idat = b"".join(data[i + 8:i + 8 + struct.unpack(">I", data[i:i + 4])[0]]
                for i in range(8, len(data)) if data[i + 4:i + 8] == b"IDAT")
sys.exit(0 if len(set(zlib.decompress(idat))) > 64 else 1)
PY
}
