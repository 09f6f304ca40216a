#!/usr/bin/env bash
# Times whole processes of `pebbleton --screenshot` (offscreen driver, first boot, a fresh data folder each run) and
# prints medians: the process's wall time from the shell, and, where perf can place a probe (root), the time from
# exec to the PNG writer's entry, i.e. to the first frame drawn and read back, without the PNG encoding and the exit.
# The probed runs are separate: perf's own start and stop would be counted in the wall time.
# Usage: bench/startup_process.sh [build/release/pebbleton] [runs] [extra pebbleton options...]
set -euo pipefail
exe=$(realpath "${1:-build/release/pebbleton}")
runs=${2:-11}
shift $(($# < 2 ? $# : 2))
work=$(mktemp -d)
trap 'rm -rf "$work"; perf probe -q -d probe_pebbleton:startup_png 2>/dev/null || true' EXIT

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
run() { "$@" --data-dir "$work/data" --screenshot "$work/shot.png" "${extra[@]}" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }; }
extra=("$@")

for ((i = 0; i < runs; i++)); do
  rm -rf "$work/data"
  start=$(date +%s%N)
  run "$exe"
  end=$(date +%s%N)
  echo $(((end - start) / 1000000)) >>"$work/wall"
done
echo "process wall time, median of $runs: $(median <"$work/wall") ms (all: $(tr '\n' ' ' <"$work/wall"))"

if ! command -v perf >/dev/null || [[ $(id -u) != 0 ]]; then exit 0; fi
addr=$(nm "$exe" | awk '/ T _ZN6pebble10SdlBackend8WritePng/ {a = "0x" $1} END {print a}')
[[ -n $addr ]] && perf probe -q -x "$exe" -a "startup_png=$addr" 2>/dev/null || exit 0
for ((i = 0; i < runs; i++)); do
  rm -rf "$work/data"
  run perf record -q -o "$work/perf.data" -e probe_pebbleton:startup_png -e sched:sched_process_exec "$exe"
  perf script -i "$work/perf.data" -F time,event 2>/dev/null |
    awk '/sched_process_exec/ && !e {e=$1+0} /startup_png/ && !p {p=$1+0} END {printf "%.0f\n", (p-e)*1000}' >>"$work/first"
done
echo "exec to the first frame read back, median of $runs: $(median <"$work/first") ms (all: $(tr '\n' ' ' <"$work/first"))"
