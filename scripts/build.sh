#!/usr/bin/env bash
# Configures (when needed) and builds one preset with CMake and Ninja into build/<preset>.
# Usage: scripts/build.sh release|sanitize [target...]   (no target: everything)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
preset=${1:-}
case $preset in
  release) flags=(-DCMAKE_BUILD_TYPE=Release -DPEBBLE_WERROR=ON) ;;
  # -O1 keeps the sanitized tests quick while the stack traces stay readable.
  sanitize) flags=(-DCMAKE_BUILD_TYPE=Debug -DPEBBLE_SANITIZE=ON -DPEBBLE_WERROR=ON -DPEBBLE_BENCH=OFF
    "-DCMAKE_C_FLAGS_DEBUG=-g -O1" "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1") ;;
  *)
    echo "usage: scripts/build.sh release|sanitize [target...]" >&2
    exit 2
    ;;
esac
shift
dir=$root/build/$preset
stamp=$dir/.configured-with

# Ninja re-runs CMake by itself when a CMakeLists.txt changes; configure here only for a new
# folder, changed preset flags, or a folder once configured with another generator.
wanted=$(printf '%s\n' "${flags[@]}")
if [[ ! -f $dir/build.ninja || ! -f $stamp || $(<"$stamp") != "$wanted" ]]; then
  if [[ -f $dir/CMakeCache.txt ]] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$dir/CMakeCache.txt"; then
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
  echo "Configuring build/$preset"
  rm -f "$stamp"
  cmake -S "$root" -B "$dir" -G Ninja --log-level=NOTICE "${flags[@]}"
  printf '%s\n' "$wanted" >"$stamp"
fi

echo "Building build/$preset"
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$dir" -j "${PEBBLE_JOBS:-$(nproc)}" "${targets[@]}"
