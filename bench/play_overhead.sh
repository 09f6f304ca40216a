#!/usr/bin/env bash
# What ./play adds before the game starts when nothing needs installing or building: runs `./play --help` and the
# executable's own `--help` in turn and prints both medians and their difference (the floor is the executable).
# Usage: bench/play_overhead.sh [runs]   (from anywhere; builds first so the timed runs have nothing to do)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
runs=${1:-21}
./play --help >/dev/null

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
us() { # wall microseconds of one run of "$@", read with the shell's own clock
  local start=${EPOCHREALTIME/./}
  "$@" >/dev/null 2>&1
  local end=${EPOCHREALTIME/./}
  echo $((end - start))
}
play=() exe=()
for ((i = 0; i < runs; i++)); do
  play+=("$(us ./play --help)")
  exe+=("$(us build/release/pebbleton --help)")
done
p=$(printf '%s\n' "${play[@]}" | median)
e=$(printf '%s\n' "${exe[@]}" | median)
awk -v p="$p" -v e="$e" -v n="$runs" 'BEGIN {
  printf "./play --help: %.1f ms, the executable alone: %.1f ms, ./play adds %.1f ms (median of %d each)\n",
    p / 1000, e / 1000, (p - e) / 1000, n }'
