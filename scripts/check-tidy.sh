#!/usr/bin/env bash
# Runs clang-tidy with .clang-tidy's checks over the sources of the release build, naming each finding's file and
# line. A source is checked again only when its object was rebuilt since its last clean check (a header it includes
# changed too) or .clang-tidy changed, so a run after a small change costs seconds.
# Usage: scripts/check-tidy.sh   (after scripts/build.sh release; PEBBLE_JOBS sets how many run at once)
set -euo pipefail
here=.
[[ ${BASH_SOURCE[0]} == */* ]] && here=${BASH_SOURCE[0]%/*}
cd "$here/.."
root=$PWD
db=build/release/compile_commands.json
stamps=build/release/tidy
if ! command -v clang-tidy >/dev/null 2>&1; then
  echo "check-tidy: clang-tidy is not installed (scripts/packages/extra/format.txt)" >&2
  exit 1
fi
if [[ ! -f $db ]]; then
  echo "check-tidy: no $db; build the release first (scripts/build.sh release)" >&2
  exit 1
fi

# CMake writes one "command" and one "file" line per entry; the object is the command's -o.
todo=()
command_line=
while IFS= read -r line; do
  if [[ $line =~ ^\ *\"command\":\ \"(.*)\",?$ ]]; then
    command_line=${BASH_REMATCH[1]}
  elif [[ $line =~ ^\ *\"file\":\ \"(.*)\",?$ ]]; then
    file=${BASH_REMATCH[1]}
    [[ $file == "$root"/src/* || $file == "$root"/tests/* || $file == "$root"/bench/* ]] || continue
    object=
    [[ $command_line =~ \ -o\ ([^ ]+) ]] && object=build/release/${BASH_REMATCH[1]}
    stamp=$stamps/${file#"$root"/}.ok
    if [[ ! -f $stamp || ! -f $object || $object -nt $stamp || .clang-tidy -nt $stamp ]]; then
      todo+=("$file")
    fi
  fi
done <"$db"
((${#todo[@]})) || exit 0

found=$(mktemp)
trap 'rm -f "$found"' EXIT
check_one() {
  local file=$1 stamp=$stamps/${1#"$root"/}.ok out
  if out=$(clang-tidy -p build/release --quiet "$file" 2>&1); then
    mkdir -p "${stamp%/*}" && touch "$stamp"
  else
    # A finding with no file and line (a broken command) is shown whole.
    grep -E '^/[^ ]+:[0-9]+:[0-9]+: (warning|error): ' <<<"$out" || printf '%s: clang-tidy failed:\n%s\n' "$file" "$out"
    return 1
  fi
}
export -f check_one
export root stamps
if ! printf '%s\0' "${todo[@]}" |
  xargs -0 -n1 -P"${PEBBLE_JOBS:-$(nproc)}" bash -c 'check_one "$1"' _ >"$found"; then
  # A header's finding shows once for each source that includes it.
  sed -e "s#^$root/##" -e 's/,-warnings-as-errors\]/]/' "$found" | sort -u >&2
  echo "check-tidy: mend the findings above (or, where a check is wrong for this code, say why in .clang-tidy)" >&2
  exit 1
fi
