#!/usr/bin/env bash
# Times whole processes of `pebbleton --screenshot` (offscreen driver, first boot, a fresh data folder each run) beside
# the floor, startup_floor (the same driver and context, one clear read back, nothing of the game), and prints
# medians and their ratio: the processes' wall time from the shell, and, where perf can place probes (root), the time
# from exec to the first frame read back (the game's PNG writer, the floor's read-back), without the PNG encoding and
# the exit. The probed runs are separate: perf's own start and stop would be counted in the wall time.
# MESA_SHADER_CACHE_DISABLE=true in the environment gives a first launch's figures (no shader cache).
# Usage: bench/startup_process.sh [build/release/pebbleton] [runs] [extra pebbleton options...]
set -euo pipefail
exe=$(realpath "${1:-build/release/pebbleton}")
floor=$(dirname "$exe")/startup_floor
runs=${2:-11}
shift $(($# < 2 ? $# : 2))
work=$(mktemp -d)
trap 'rm -rf "$work"; perf probe -q -d "probe_*:startup_*" 2>/dev/null || true' EXIT

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
game() { "$@" --data-dir "$work/data" --screenshot "$work/shot.png" "${extra[@]}" >/dev/null 2>"$work/err" || fail; }
bare() { "$@" >/dev/null 2>"$work/err" || fail; }
fail() {
  cat "$work/err" >&2
  exit 1
}
extra=("$@")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }'; }

# Game and floor in turn, so a drift of the machine's speed reaches both.
for ((i = 0; i < runs; i++)); do
  rm -rf "$work/data"
  start=${EPOCHREALTIME/./}
  game "$exe"
  end=${EPOCHREALTIME/./}
  echo $(((end - start) / 1000)) >>"$work/wall"
  if [[ -x $floor ]]; then
    start=${EPOCHREALTIME/./}
    bare "$floor"
    end=${EPOCHREALTIME/./}
    echo $(((end - start) / 1000)) >>"$work/floorwall"
  fi
done
g=$(median <"$work/wall")
echo "process wall time, median of $runs: $g ms (all: $(tr '\n' ' ' <"$work/wall"))"
if [[ -f $work/floorwall ]]; then
  f=$(median <"$work/floorwall")
  echo "floor process wall time, median of $runs: $f ms (all: $(tr '\n' ' ' <"$work/floorwall")); ratio $(ratio "$g" "$f")"
fi

if ! command -v perf >/dev/null || [[ $(id -u) != 0 ]]; then exit 0; fi
# One probe per executable, on the function that runs once the first frame has been read back.
probe() { # exe symbol-regex event-name
  local addr
  addr=$(nm "$1" | awk -v re="$2" '$2 == "T" && $3 ~ re {a = "0x" $1} END {print a}')
  [[ -n $addr ]] && perf probe -q -x "$1" -a "$3=$addr" 2>/dev/null
}
first() { # event-name command...
  local event=$1 group=probe_${2##*/}
  shift
  perf record -q -o "$work/perf.data" -e "$group:$event" -e sched:sched_process_exec "$@" >/dev/null 2>"$work/err" || fail
  perf script -i "$work/perf.data" -F time,event 2>/dev/null |
    awk -v ev="$event" '/sched_process_exec/ && !e {e=$1+0} index($0, ev) && !p {p=$1+0} END {printf "%.0f\n", (p-e)*1000}'
}
probe "$exe" '^_ZN6pebble10SdlBackend8WritePng' startup_png || exit 0
[[ -x $floor ]] && probe "$floor" '^StartupFloorReadBack$' startup_floor
for ((i = 0; i < runs; i++)); do
  rm -rf "$work/data"
  first startup_png "$exe" --data-dir "$work/data" --screenshot "$work/shot.png" "${extra[@]}" >>"$work/first"
  [[ -x $floor ]] && first startup_floor "$floor" >>"$work/floorfirst"
done
g=$(median <"$work/first")
echo "exec to the first frame read back, median of $runs: $g ms (all: $(tr '\n' ' ' <"$work/first"))"
if [[ -f $work/floorfirst ]]; then
  f=$(median <"$work/floorfirst")
  echo "the floor, exec to its frame read back, median of $runs: $f ms (all: $(tr '\n' ' ' <"$work/floorfirst")); ratio $(ratio "$g" "$f")"
fi
