# Shared by the fault harnesses: the number of completed clovers in a data folder's record, read by a short run of
# the game itself, which must start without an error (a torn or unreadable record would be one).
clovers() {
  local exe=$1 data=$2 work=$3
  if ! "$exe" --headless --max-seconds 0.02 --seed 1 --data-dir "$data" --trace "$work/check.jsonl" \
    >/dev/null 2>"$work/check.err"; then
    echo "FAIL: the check run failed: $(cat "$work/check.err")" >&2
    return 1
  fi
  if [[ -s $work/check.err ]]; then
    echo "FAIL: the check run reported: $(cat "$work/check.err")" >&2
    return 1
  fi
  local list
  list=$(grep -o '"CompletedIndexes":\[[^]]*\]' "$work/check.jsonl" | head -n 1)
  list=${list#*[}
  list=${list%]}
  if [[ -z $list ]]; then echo 0; else echo $(($(tr -cd , <<<"$list" | wc -c) + 1)); fi
}
