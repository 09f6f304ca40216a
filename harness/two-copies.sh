#!/usr/bin/env bash
# Two copies of the game on one data folder, three ways:
#  refused:       the second must say so in one line and exit 1 while the first plays on and keeps every clover;
#  lock removed:  pebbleton.lock is deleted while the first plays, so a second copy can start; the first must say
#                 once that it lost the lock and stop saving, so the record is the second's own, whole;
#  folder removed: the same after rm -rf of the whole folder.
# Usage: harness/two-copies.sh PEBBLETON [GAMES (default 40)]
set -euo pipefail
exe=$1
games=${2:-40}
work=$(mktemp -d "${TMPDIR:-/tmp}/pebble-two-XXXXXX")
trap 'kill "${first:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# Starts the first copy on $data for $1 games and waits until it has saved its first clover.
start_first() {
  "$exe" --headless --autoplay --games "$1" --data-dir "$data" >"$work/first.out" 2>"$work/first.err" &
  first=$!
  for ((i = 0; i < 1000; i++)); do
    grep -q '^game 1:' "$work/first.out" 2>/dev/null && [[ -e $data/savedata2.bytes ]] && break
    sleep 0.01
  done
  if ! kill -0 "$first" 2>/dev/null; then
    echo "SKIP: the first copy ended before the second started; give more games" >&2
    exit 0
  fi
}

# The clovers a copy's output says it started from.
started_from() { sed -n 's/^game 1: completed clovers before \([0-9]*\),.*/\1/p' "$1"; }

data=$work/refused
start_first "$games"
status=0
"$exe" --headless --autoplay --games "$games" --data-dir "$data" >"$work/second.out" 2>"$work/second.err" || status=$?
if ((status != 1)) || [[ $(wc -l <"$work/second.err") -ne 1 ]] || ! grep -q "another copy" "$work/second.err"; then
  echo "FAIL: the second copy exited with $status and said: $(cat "$work/second.err")" >&2
  exit 1
fi
wait "$first"
first=
kept=$(clovers "$exe" "$data" "$work")
if ((kept != games)); then
  echo "FAIL: $games games won, $kept clovers in the record" >&2
  exit 1
fi
echo "two copies: the second refused ($(cat "$work/second.err")); all $kept clovers kept"

for fault in "lock removed" "folder removed"; do
  data=$work/${fault// /-}
  # The first plays on well after the second has ended, saving (and sweeping at every scene start) if it still can.
  start_first $((games * 3))
  if [[ $fault == "lock removed" ]]; then rm -f "$data/pebbleton.lock"; else rm -rf "$data"; fi
  status=0
  "$exe" --headless --autoplay --games "$games" --data-dir "$data" >"$work/second.out" 2>"$work/second.err" ||
    status=$?
  if ((status != 0)) || grep -Eiq "record|lock|temporary" "$work/second.err"; then
    echo "FAIL: $fault: the second copy exited with $status and said: $(cat "$work/second.err")" >&2
    exit 1
  fi
  # The first copy's settings and services databases stop writing once its lock is gone, so the second copy never
  # meets them as a damaged store.
  if grep -Eq "store|services" "$work/second.err"; then
    echo "FAIL: $fault: the second copy's stores: $(grep -E "store|services" "$work/second.err" | head -n 2)" >&2
    exit 1
  fi
  wait "$first" || true
  first=
  said=$(grep -c "lock" "$work/first.err" || true)
  if ((said != 1)) || ! grep -q "saving stops" "$work/first.err"; then
    echo "FAIL: $fault: the first copy said $said lines of its lost lock: $(cat "$work/first.err")" >&2
    exit 1
  fi
  from=$(started_from "$work/second.out")
  kept=$(clovers "$exe" "$data" "$work")
  if ((kept != from + games)); then
    echo "FAIL: $fault: the second copy started from $from clovers and won $games, the record holds $kept" >&2
    exit 1
  fi
  if compgen -G "$data/.savedata2.bytes.tmp-*" >/dev/null; then
    echo "FAIL: $fault: temporary save files left behind" >&2
    exit 1
  fi
  echo "two copies, $fault: the first stopped saving; the second's $from + $games clovers kept"
done
