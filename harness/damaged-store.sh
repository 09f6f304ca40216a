#!/usr/bin/env bash
# Damaged stores (truncated, zero-filled, random, holding a trigger that runs a recursive query): each is kept
# aside byte for byte, a new one is made in its place and keeps this run's scores, the run says so once per store,
# and the next start says nothing.
# Usage: harness/damaged-store.sh PEBBLETON STORE_TOOL
set -euo pipefail
exe=$1
tool=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/pebble-damaged-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL ($damage): $*" >&2; exit 1; }
# The bot's runs print nothing on the terminal but store lines; other lines are not this harness's business.
store_lines() { grep -E "^\[error\] (Settings store|Leaderboard service database)" "$1" || true; }

for damage in truncated zero-filled random trigger; do
  data=$work/$damage
  "$exe" --headless --autoplay --games 2 --seed 1 --data-dir "$data" >/dev/null 2>&1
  for db in settings.db services.db; do
    f=$data/$db
    case $damage in
      truncated) truncate -s $(($(stat -c %s "$f") / 2)) "$f" ;;
      zero-filled) head -c "$(stat -c %s "$f")" /dev/zero >"$f.new" && mv "$f.new" "$f" ;;
      random) head -c "$(stat -c %s "$f")" /dev/urandom >"$f.new" && mv "$f.new" "$f" ;;
      trigger)
        table=settings
        [[ $db == services.db ]] && table=scores
        "$tool" query "$f" "CREATE VIEW forever AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c)
          SELECT count(*) FROM c" >/dev/null
        "$tool" query "$f" "CREATE TRIGGER spin AFTER INSERT ON $table BEGIN SELECT * FROM forever; END" >/dev/null
        ;;
    esac
    cp "$f" "$work/$damage-$db"
  done

  status=0
  timeout 60 "$exe" --headless --autoplay --games 2 --seed 2 --data-dir "$data" --trace "$work/run.jsonl" \
    >/dev/null 2>"$work/run.err" || status=$?
  ((status == 0)) || fail "the run ended with $status: $(cat "$work/run.err")"
  lines=$(store_lines "$work/run.err")
  [[ $(grep -c . <<<"$lines") -eq 2 ]] || fail "expected one line per store, got: $lines"
  for db in settings.db services.db; do
    grep -q "$db is not a usable database .* kept it as $data/$db.unreadable-" <<<"$lines" || fail "$db: $lines"
    kept=$(ls "$data" | grep "^$db.unreadable-" | grep -v -e '-wal$' -e '-shm$' -e '-journal$' || true)
    [[ $(grep -c . <<<"$kept") -eq 1 ]] || fail "kept copies of $db: $kept"
    cmp -s "$data/$kept" "$work/$damage-$db" || fail "$kept is not the damaged file byte for byte"
  done
  reported=$(grep '"event":"leaderboard"' "$work/run.jsonl" | grep -v sign_in | grep -c '"result":true' || true)
  scores=$("$tool" query "$data/services.db" "SELECT count(*) FROM scores")
  ((scores == reported)) || fail "$reported scores reported, $scores in the new store"

  "$exe" --headless --autoplay --games 1 --seed 3 --data-dir "$data" >/dev/null 2>"$work/again.err"
  [[ -z $(store_lines "$work/again.err") ]] || fail "the next start said: $(store_lines "$work/again.err")"
done
echo "damaged stores: truncated, zero-filled, random and trigger-holding stores kept aside, rebuilt, said once"
