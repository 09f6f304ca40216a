#!/usr/bin/env bash
# Builds the browser game into build/web/: the program (pebbleton.js, .wasm) compiled by emscripten in
# build/web-cmake, the asset pack with the renderer's fonts (pebbleton.data, pack.js), and the page, its manifest,
# icons and service worker from web/. Every step is skipped when its inputs have not changed.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$root/build/web
cmake_dir=$root/build/web-cmake
# emscripten's JavaScript optimiser loads its modules from Debian's folder, which a node from elsewhere skips.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

"$here/deps.sh"
# The asset pack is the desktop build's: its tools run natively.
"$root/scripts/build.sh" release pebble_pictures pebble_sounds pebble_fonts >/dev/null

prefix=$root/build/web-deps/prefix
if [[ ! -f $cmake_dir/build.ninja ]]; then
  echo "Configuring build/web-cmake (emscripten)"
  emcmake cmake -S "$root" -B "$cmake_dir" -G Ninja --log-level=WARNING -DCMAKE_BUILD_TYPE=Release \
    -DPEBBLE_GLOB_CHECK=OFF -DPEBBLE_BENCH=OFF -DPEBBLE_WERROR=ON -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_CXX_FLAGS=-Wno-unknown-warning-option >/dev/null
fi
# A source file added or removed since the last configure: CMake's globs look again.
if [[ -n $(find "$root/src" -type d -newer "$cmake_dir/build.ninja" -print -quit) ]]; then
  cmake "$cmake_dir" >/dev/null
fi
echo "Building build/web"
jobs=()
[[ -n ${PEBBLE_JOBS:-} ]] && jobs=(-j "$PEBBLE_JOBS")
# A failed build fails here: the page of the last build that worked must not be tested in its place.
status=0
ninja -C "$cmake_dir" "${jobs[@]}" pebbleton_web | grep -v '^ninja: no work to do\|^ninja: Entering directory' ||
  status=${PIPESTATUS[0]}
((status == 0)) || { echo "web build: the program did not build" >&2; exit 1; }
[[ -f $cmake_dir/pebbleton.wasm ]] || exit 1
# The fonts where the configure found them: the program opens them at those paths in the page's file system too.
mapfile -t fonts <"$cmake_dir/fonts.txt"
preload=()
for font in "${fonts[@]}"; do preload+=("$font@$font"); done
mkdir -p "$out"

# The pack: the desktop's, but the spoken lines as Ogg Vorbis, a tenth of their WAV size, for the first visit's
# download; the game finds either by the same name.
pack=$root/build/web-pack
assets=$root/build/release/assets
mkdir -p "$pack"
changed=0
while IFS= read -r -d '' file; do
  rel=${file#"$assets"/}
  target=$pack/$rel
  [[ $rel == Sounds/voices/*.wav ]] && target=${target%.wav}.ogg
  [[ -f $target && ! $file -nt $target ]] && continue
  mkdir -p "$(dirname "$target")"
  if [[ $target == *.ogg && $file == *.wav ]]; then
    sox "$file" -C 3 "$target"
  else
    cp "$file" "$target"
  fi
  changed=1
done < <(find "$assets" -type f -print0)
# Another font, or a font file newer than the pack, repacks it too.
packed_fonts=$root/build/web-pack.fonts
cmp -s "$cmake_dir/fonts.txt" "$packed_fonts" || changed=1
for font in "${fonts[@]}"; do
  if [[ $font -nt $out/pebbleton.data ]]; then changed=1; fi
done
if ((changed)) || [[ ! -f $out/pebbleton.data ]]; then
  echo "Packing the assets into build/web/pebbleton.data"
  (cd "$root/build" && python3 /usr/share/emscripten/tools/file_packager.py "$out/pebbleton.data" \
    --preload "web-pack@/assets" "${preload[@]}" --js-output="$out/pack.js" --no-node 2>&1 >/dev/null | grep -v "^Remember to build" >&2 || true)
  cp "$cmake_dir/fonts.txt" "$packed_fonts"
fi

cp -u "$cmake_dir/pebbleton.js" "$cmake_dir/pebbleton.wasm" "$out/"
cp -ru "$root/web/." "$out/"
node "$here/stamp-cache.mjs" "$out"
node "$here/compress.mjs" "$out"
