#!/usr/bin/env bash
# Configures (when needed) and builds one preset with CMake and Ninja into build/<preset>.
# Usage: scripts/build.sh release|sanitize|fuzz [target...]   (no target: everything; for fuzz, the fuzz targets)
set -euo pipefail
shopt -s globstar nullglob

here=.
[[ ${BASH_SOURCE[0]} == */* ]] && here=${BASH_SOURCE[0]%/*}
cd "$here/.."
root=$PWD
preset=${1:-}
case $preset in
  release) flags=(-DCMAKE_BUILD_TYPE=Release -DPEBBLE_WERROR=ON) ;;
  # -O1 keeps the sanitized tests quick while the stack traces stay readable.
  sanitize) flags=(-DCMAKE_BUILD_TYPE=Debug -DPEBBLE_SANITIZE=ON -DPEBBLE_WERROR=ON -DPEBBLE_BENCH=OFF
    "-DCMAKE_C_FLAGS_DEBUG=-g -O1" "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1") ;;
  # The libFuzzer programs of fuzz/, with clang, ASan and UBSan; only they and what they link are built.
  fuzz) flags=(-DCMAKE_BUILD_TYPE=Debug -DPEBBLE_FUZZ=ON -DPEBBLE_WERROR=ON -DPEBBLE_BENCH=OFF -DCMAKE_C_COMPILER=clang
    -DCMAKE_CXX_COMPILER=clang++ "-DCMAKE_C_FLAGS_DEBUG=-g -O1" "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1") ;;
  *)
    echo "usage: scripts/build.sh release|sanitize|fuzz [target...]" >&2
    exit 2
    ;;
esac
# This script looks for added and removed sources itself (below), so Ninja skips CMake's glob check.
flags+=(-DPEBBLE_GLOB_CHECK=OFF)
shift
dir=$root/build/$preset
stamp=$dir/.configured-with

# Ninja re-runs CMake by itself when a CMakeLists.txt or a fragment changes; configure here only for a new folder,
# changed preset flags, a folder once configured with another generator, or a source folder whose entries changed
# since (adding, removing or renaming a file changes its folder's time). Shell built-ins only: a build with nothing
# to do costs little more than Ninja's own look.
printf -v wanted '%s\n' "${flags[@]}"
configured=
[[ -f $stamp ]] && IFS= read -r -d '' configured <"$stamp" || true
reconfigure=0
if [[ ! -f $dir/build.ninja || $configured != "$wanted" ]]; then
  reconfigure=1
else
  for folder in src/**/ tests/**/ bench/ tools/**/; do
    if [[ $folder -nt $stamp ]]; then
      reconfigure=1
      break
    fi
  done
fi
if ((reconfigure)); then
  if [[ -f $dir/CMakeCache.txt ]] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$dir/CMakeCache.txt"; then
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
  echo "Configuring build/$preset"
  rm -f "$stamp"
  cmake -S "$root" -B "$dir" -G Ninja --log-level=NOTICE "${flags[@]}"
  printf '%s' "$wanted" >"$stamp"
fi

echo "Building build/$preset"
jobs=()
[[ -n ${PEBBLE_JOBS:-} ]] && jobs=(-j "$PEBBLE_JOBS")
[[ $preset == fuzz && $# == 0 ]] && set -- fuzz
exec ninja -C "$dir" "${jobs[@]}" "$@"
