#!/usr/bin/env bash
# Two copies of the game on one data folder: the second must say so in one line and exit 1 while the first plays
# on and keeps every clover it wins.
# Usage: harness/two-copies.sh PEBBLETON [GAMES (default 40)]
set -euo pipefail
exe=$1
games=${2:-40}
work=$(mktemp -d "${TMPDIR:-/tmp}/pebble-two-XXXXXX")
trap 'kill "${first:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$exe" --headless --autoplay --games "$games" --data-dir "$work/data" >"$work/first.out" 2>&1 &
first=$!
# Once the record exists the first copy holds the lock (taken before it loads).
for ((i = 0; i < 500; i++)); do
  [[ -e $work/data/savedata2.bytes ]] && break
  sleep 0.01
done
if ! kill -0 "$first" 2>/dev/null; then
  echo "SKIP: the first copy ended before the second started; give more games" >&2
  exit 0
fi
status=0
"$exe" --headless --autoplay --games "$games" --data-dir "$work/data" >"$work/second.out" 2>"$work/second.err" || status=$?
if ((status != 1)) || [[ $(wc -l <"$work/second.err") -ne 1 ]] || ! grep -q "another copy" "$work/second.err"; then
  echo "FAIL: the second copy exited with $status and said: $(cat "$work/second.err")" >&2
  exit 1
fi
wait "$first"
first=
kept=$(clovers "$exe" "$work/data" "$work")
if ((kept != games)); then
  echo "FAIL: $games games won, $kept clovers in the record" >&2
  exit 1
fi
echo "two copies: the second refused ($(cat "$work/second.err")); all $kept clovers kept"
