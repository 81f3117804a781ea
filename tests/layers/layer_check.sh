#!/usr/bin/env bash
# The layers hold: no source includes a header of a layer above it or climbs with "../" (a scan of
# every file), and the build itself refuses an upward include (probe sources that must fail with
# "No such file or directory" on exactly the upward header, while their own layer's headers resolve).
#   usage: layer_check.sh CMAKE BUILD_DIR SOURCE_DIR
set -uo pipefail
cmake="$1" build="$2" src="$3"
failed=0

# folder(s) | top-level folders they must not include from
rules=(
  "platform|kit effects core screens salon app"
  "kit effects|core screens salon app"
  "core screens salon|app"
)
for rule in "${rules[@]}"; do
  dirs="${rule%%|*}" above="${rule#*|}"
  pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($(echo "$above" | tr ' ' '|'))/"
  for d in $dirs; do
    [ -d "$src/$d" ] || continue
    if hits="$(grep -rnE "$pattern" "$src/$d" --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.inl')"; then
      echo "layer_check: $d/ includes a layer above it:"; echo "$hits"; failed=1
    fi
  done
done
for d in platform kit effects core screens salon app; do
  [ -d "$src/$d" ] || continue
  if hits="$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"\.\.?/' "$src/$d" --include='*.h' --include='*.hpp' --include='*.cpp')"; then
    echo "layer_check: include by the root path, not with ./ or ../:"; echo "$hits"; failed=1
  fi
done

# probe | the header it must not reach
probes=(
  "platform_sees_kit|kit/KitGame.h"
  "kit_sees_game|core/GameManager.h"
  "game_sees_app|app/Console.h"
)
for p in "${probes[@]}"; do
  name="${p%%|*}" header="${p#*|}"
  out="$("$cmake" --build "$build" --target "layer_probe_$name" 2>&1)"
  if [ $? = 0 ]; then
    echo "layer_check: $name compiled: the build lets it include $header"; failed=1
  elif ! grep -qF "$header: No such file or directory" <<<"$out"; then
    echo "layer_check: $name failed, but not on $header:"; echo "$out" | tail -20; failed=1
  elif grep -q "No such file or directory" <<<"$(grep -vF "$header" <<<"$out")"; then
    echo "layer_check: $name missed a header of its own layer or below:"; echo "$out" | tail -20; failed=1
  fi
done
[ "$failed" = 0 ] && echo "layer_check: ok"
exit "$failed"
