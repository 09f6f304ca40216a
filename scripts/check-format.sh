#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what .clang-format makes of it, naming each file and line.
# Usage: scripts/check-format.sh   (clang-format -i FILE mends one)
set -euo pipefail
here=.
[[ ${BASH_SOURCE[0]} == */* ]] && here=${BASH_SOURCE[0]%/*}
cd "$here/.."
if ! command -v clang-format >/dev/null 2>&1; then
  echo "check-format: clang-format is not installed (scripts/packages/extra/format.txt)" >&2
  exit 1
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t files < <(find src tests bench tools fuzz harness -name '*.cpp' -o -name '*.h')
fi
if ! out=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
  grep -E '^[^ ]+:[0-9]+:[0-9]+: ' <<<"$out" | sed 's/: error: code should be clang-formatted.*/: not formatted/' >&2
  echo "check-format: run clang-format -i on the files above" >&2
  exit 1
fi
