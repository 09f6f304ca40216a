#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments while the bot plays and saves, and checks after each kill that the
# record reads back whole and has lost no completed clover.
# Usage: harness/kill-loop.sh PEBBLETON [ROUNDS (default 100)] [SEED]
set -euo pipefail
exe=$1
rounds=${2:-100}
RANDOM=${3:-1}
work=$(mktemp -d "${TMPDIR:-/tmp}/pebble-kill-XXXXXX")
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# The kill moments scale with the time one whole game takes here: a sanitized build on a busy machine can need longer
# to win its first game than any fixed window. Odd rounds kill anywhere up to two games in (start-up and load
# included); even rounds after the first game's save, so every run saves something to check.
start=$(date +%s%N)
"$exe" --headless --autoplay --games 1 --seed 1 --data-dir "$work/timing" >/dev/null 2>&1
window=$((($(date +%s%N) - start) / 500000 + 20))

best=0
for ((round = 1; round <= rounds; round++)); do
  "$exe" --headless --autoplay --games 50 --data-dir "$work/data" >/dev/null 2>"$work/run.err" &
  pid=$!
  ms=$((10 + RANDOM % window + (round % 2 ? 0 : window / 2)))
  sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  now=$(clovers "$exe" "$work/data" "$work")
  if ((now < best)); then
    echo "FAIL: round $round: the record went from $best to $now completed clovers" >&2
    exit 1
  fi
  best=$now
done
# Saves were made (the loop tested something) and nothing is left half-made after a clean start.
if ((best == 0)); then
  echo "FAIL: no clover was ever saved" >&2
  exit 1
fi
if compgen -G "$work/data/.savedata2.bytes.tmp-*" >/dev/null; then
  echo "FAIL: temporary save files left after a clean start" >&2
  exit 1
fi
echo "kill loop: $rounds kills, the record whole every time, $best clovers kept"
