#!/usr/bin/env bash
# Every content generator (tools/gen_*.py, samples/*/gen_*.py and the emoji picture tool), rerun
# into a scratch copy of the repository's content, writes the committed assets byte for byte:
# content is made by its generator, and a hand edit of a generated file, or a generator changed
# without its output committed, fails here with the files that differ.
#   tests/tools/generators_reproduce.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d -t salon-generators.XXXXXX)"
trap 'rm -rf "$work"' EXIT

cp -r "$root/tools" "$root/assets" "$work/"
for dir in "$root"/samples/*/; do
  name="$(basename "$dir")"
  mkdir -p "$work/samples/$name"
  cp "$dir"gen_*.py "$work/samples/$name/"
done

failed=0
for gen in "$work"/tools/gen_*.py "$work"/samples/*/gen_*.py; do
  # the content reference is written from the program and checked by its own --check test
  [ "$(basename "$gen")" = gen_content_format.py ] && continue
  if ! python3 "$gen" >"$work/out.log" 2>&1; then
    echo "generators: ${gen#"$work"/} failed:" >&2
    cat "$work/out.log" >&2
    failed=1
  fi
done
# the emoji pictures' tool is C++ (FreeType and stb, both from scripts/setup.sh)
if ! g++ -std=c++20 -O1 "$work/tools/emoji_pictures.cpp" $(pkg-config --cflags --libs freetype2) -lstb \
    -o "$work/emoji_pictures" >"$work/out.log" 2>&1 \
    || ! "$work/emoji_pictures" "$work/assets/Resources/Textures/Emoji" >>"$work/out.log" 2>&1; then
  echo "generators: tools/emoji_pictures.cpp failed:" >&2
  cat "$work/out.log" >&2
  failed=1
fi

if ! diff -rq "$root/assets" "$work/assets" >"$work/diff.txt"; then
  echo "generators: these assets are not what their generators write (run the generator and commit its output):" >&2
  sed -e "s#$work/#(regenerated) #g" -e "s#$root/##g" "$work/diff.txt" >&2
  failed=1
fi
[ "$failed" = 0 ] && echo "generators: every generator writes the committed assets byte for byte"
exit "$failed"
