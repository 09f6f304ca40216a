#!/usr/bin/env bash
# Resident memory of the game in a window during bot play, beside its floor: a window that only clears
# (window_floor). Samples each process's resident set once a second and prints the peak, the largest resident set of
# each minute and the growth after the first minute, then the mappings that hold the most at the end.
# Runs by hand, for minutes; never in CI. Without a display it starts one with xvfb-run (Debian package xvfb).
# The audio runs on SDL's dummy device, so music and ambience are really decoded and mixed.
#
# Usage: bench/window_memory.sh [SECONDS [SEED [WxH]]]   (defaults: 300 1 540x960)
#   PEBBLE_BUILD=build/release   the build folder
#   PEBBLE_FLOOR_SECONDS=60      how long the floor runs (it is flat after its first second)
#   PEBBLE_KEEP=DIR              keep the samples (rss-*.tsv) and the last smaps of each run in DIR
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds=${1:-300}
seed=${2:-1}
size=${3:-540x960}
build=${PEBBLE_BUILD:-build/release}
floor_seconds=${PEBBLE_FLOOR_SECONDS:-60}
((floor_seconds > seconds)) && floor_seconds=$seconds
for exe in "$build/pebbleton" "$build/window_floor"; do
  [[ -x $exe ]] || { echo "window_memory: $exe is missing: run scripts/build.sh release" >&2; exit 2; }
done

if [[ -z ${DISPLAY:-} && -z ${PEBBLE_IN_XVFB:-} ]]; then
  command -v xvfb-run >/dev/null || { echo "window_memory: no display and no xvfb-run (apt-get install xvfb)" >&2; exit 2; }
  PEBBLE_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1200x2040x24" "$0" "$@"
fi

work=$(mktemp -d)
keep=${PEBBLE_KEEP:-}
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# Runs a command in the background and samples it once a second into $work/rss-NAME.tsv: seconds, VmRSS kB, VmHWM kB.
sample() {
  local name=$1
  shift
  "$@" >"$work/out-$name.txt" 2>&1 &
  local pid=$! n=0
  : >"$work/rss-$name.tsv"
  while kill -0 "$pid" 2>/dev/null; do
    if [[ -r /proc/$pid/status ]]; then
      awk -v t="$(date +%s.%N)" '/^VmRSS/{r=$2} /^VmHWM/{h=$2} END{if (r) print t, r, h}' "/proc/$pid/status" \
        >>"$work/rss-$name.tsv" 2>/dev/null || true
      # Every ten seconds: reading the map costs the process a little.
      ((n++ % 10 == 0)) && { cp "/proc/$pid/smaps" "$work/smaps-$name.txt" 2>/dev/null || true; }
    fi
    sleep 1
  done
  local rc=0
  wait "$pid" || rc=$?
  if ((rc != 0)); then
    echo "window_memory: $name exited with $rc; its output:" >&2
    cat "$work/out-$name.txt" >&2
    exit 1
  fi
}

sample floor "$build/window_floor" "$floor_seconds" "${size%x*}" "${size#*x}"
mkdir -p "$work/data"
sample game "$build/pebbleton" --autoplay --window "$size" --seed "$seed" --data-dir "$work/data" \
  --max-seconds "$seconds"

# Peak is the kernel's own high-water mark; per minute is the largest sample in that minute.
report() {
  awk -v name="$1" '
    NR == 1 { t0 = $1 }
    { t = $1 - t0; m = int(t / 60); if ($2 > top[m]) top[m] = $2; if ($3 > hwm) hwm = $3; last = m }
    END {
      mib = 1024 * 1024; mb = 1000 * 1000
      printf "%-6s peak %7.1f MiB = %7.1f MB", name, hwm * 1024 / mib, hwm * 1024 / mb
      if (last >= 1) {
        printf "   growth after minute 1: %+.1f MiB", (top[last] - top[0]) * 1024 / mib
        if (last >= 2) printf " (from minute 2: %+.1f MiB)", (top[last] - top[1]) * 1024 / mib
      }
      printf "\n       per minute (MiB):"
      for (i = 0; i <= last; i++) printf " %.1f", top[i] * 1024 / mib
      printf "\n"
    }' "$work/rss-$1.tsv"
}

echo "window memory: $seconds s of bot play, seed $seed, $size (floor: $floor_seconds s of a window that only clears)"
report floor
report game
game_hwm=$(awk '{ if ($3 > h) h = $3 } END { print h }' "$work/rss-game.tsv")
floor_hwm=$(awk '{ if ($3 > h) h = $3 } END { print h }' "$work/rss-floor.tsv")
awk -v g="$game_hwm" -v f="$floor_hwm" 'BEGIN { printf "game over floor: %+.1f MiB, ratio %.2f\n", (g - f) / 1024, g / f }'
grep -h "^game [0-9]" "$work/out-game.txt" | tail -1 || true

# Where the game's resident memory lies at the end, by mapping: heap, anonymous maps, each library.
echo "game's resident set at the end, by mapping (MiB):"
awk '
  /^[0-9a-f]+-[0-9a-f]+ / { name = (NF >= 6) ? $6 : "[anonymous]"; sub(".*/", "", name) }
  /^Rss:/ { rss[name] += $2 }
  END { for (n in rss) if (rss[n] >= 1024) printf "  %8.1f  %s\n", rss[n] / 1024, n }' "$work/smaps-game.txt" |
  sort -rn | head -12

if [[ -n $keep ]]; then
  mkdir -p "$keep"
  cp "$work"/rss-*.tsv "$work"/smaps-*.txt "$keep"/
fi
