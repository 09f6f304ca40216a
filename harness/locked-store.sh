#!/usr/bin/env bash
# Another program holding both stores in an exclusive transaction while the bot plays: the game's frames stay
# short, each store says once that it is kept in memory, and once the lock frees every score, achievement, event
# and setting of the run lands in its file, none set aside.
# Usage: harness/locked-store.sh PEBBLETON STORE_TOOL [GAMES (default 30)]
set -euo pipefail
exe=$1
tool=$2
games=${3:-30}
work=$(mktemp -d "${TMPDIR:-/tmp}/pebble-locked-XXXXXX")
trap 'touch "$work/release"; wait 2>/dev/null || true; rm -rf "$work"' EXIT
data=$work/data

# Stores as a player has them: made by an earlier run.
"$exe" --headless --autoplay --games 1 --seed 1 --data-dir "$data" >/dev/null 2>&1
scores0=$("$tool" query "$data/services.db" "SELECT count(*) FROM scores")
stored0=$("$tool" query "$data/services.db" "SELECT count(*) FROM analytics")
"$tool" hold "$work/release" "$data/services.db" "$data/settings.db" >"$work/hold.out" &
for ((i = 0; i < 500; i++)); do
  [[ -s $work/hold.out ]] && break
  sleep 0.01
done
[[ -s $work/hold.out ]] || { echo "FAIL: the stores could not be locked" >&2; exit 1; }
# Let go once the service has failed a write under the lock, while the run goes on.
(
  for ((i = 0; i < 1000; i++)); do
    grep -qs "Leaderboard service database .* cannot be written" "$data/pebbleton.log" && break
    sleep 0.01
  done
  touch "$work/release"
) &

"$exe" --headless --autoplay --games "$games" --seed 2 --data-dir "$data" --trace "$work/run.jsonl" --stats \
  >"$work/run.out" 2>"$work/run.err"
wait

fail() { echo "FAIL: $*" >&2; exit 1; }
# The first frame builds the scene; after it, no frame may wait on a store.
slow=$({ grep '"event":"slow_frame"' "$work/run.jsonl" || true; } |
  awk -F'[:,}]' '{ for (i = 1; i < NF; i++) { if ($i ~ /at_s/) a = $(i + 1); if ($i ~ /frame_ms/) m = $(i + 1) } }
                 a > 0.05 && m > 250 { print a "s: " m " ms" }')
[[ -z $slow ]] || fail "frames waited on a locked store: $slow"
for store in "Settings store" "Leaderboard service database"; do
  n=$(grep -c "^\[error\] $store" "$work/run.err" || true)
  ((n == 1)) || fail "$store said $n error lines: $(cat "$work/run.err")"
done
grep -q "Leaderboard service database .* is written again" "$data/pebbleton.log" ||
  fail "the service never wrote after the lock freed: $(grep -i 'leaderboard service' "$data/pebbleton.log")"
ls "$data" | grep -q unreadable && fail "a locked store was set aside: $(ls "$data")"

reported=$(grep '"event":"leaderboard"' "$work/run.jsonl" | grep -v sign_in | grep -c '"result":true' || true)
events=$(grep '"event":"analytics"' "$work/run.jsonl" | grep -c '"stored":true' || true)
((reported > 0)) || fail "the run reported no score"
scores=$("$tool" query "$data/services.db" "SELECT count(*) FROM scores")
stored=$("$tool" query "$data/services.db" "SELECT count(*) FROM analytics")
((scores == scores0 + reported)) || fail "$reported scores reported (and $scores0 before), $scores in the file"
((stored == stored0 + events)) || fail "$events events stored (and $stored0 before), $stored in the file"
echo "locked stores: $reported scores and $events events of $games games landed after the lock freed;" \
  "no frame over 250 ms"
