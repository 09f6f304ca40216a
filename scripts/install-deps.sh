#!/usr/bin/env bash
# Installs the Debian packages the project needs and this machine lacks; does nothing when none is missing.
# Usage: scripts/install-deps.sh [EXTRA...]   EXTRA names a list in scripts/packages/extra/ that only some commands
# need (web: the browser build and its tests; fuzz: the libFuzzer build; format: the format and tidy checks), so
# ./play alone does not install a browser and a second compiler.
set -euo pipefail

here=.
[[ ${BASH_SOURCE[0]} == */* ]] && here=${BASH_SOURCE[0]%/*}
# A check that passed is remembered, for the same lists, until a package list changes, a list comes or goes, or dpkg installs or removes
# anything; the test below uses shell built-ins only, so a second ./play pays no more than a bash start for it.
stamp=$here/../build/.deps-checked
lists=("$here"/packages/*.txt)
for extra in "$@"; do
  if [[ ! -f $here/packages/extra/$extra.txt ]]; then
    echo "install-deps: no package list named $extra in scripts/packages/extra" >&2
    exit 2
  fi
  lists+=("$here/packages/extra/$extra.txt")
done
if [[ -f $stamp && ! ${BASH_SOURCE[0]} -nt $stamp && ! /var/lib/dpkg/status -nt $stamp ]]; then
  fresh=1
  for list in "${lists[@]}"; do [[ $list -nt $stamp ]] && fresh=0; done
  mapfile -t checked <"$stamp"
  ((fresh)) && [[ ${checked[*]} == "${lists[*]##*/}" ]] && exit 0
fi
remember() {
  mkdir -p "${stamp%/*}"
  printf '%s\n' "${lists[@]##*/}" >"$stamp"
}

# Everything the build needs beyond g++, cmake, libgtest-dev and libbenchmark-dev. Add new packages here.
PACKAGES=(libsqlite3-dev libglm-dev ninja-build pkg-config)
# Each tool or backend that needs more lists its packages, one a line, in scripts/packages/<name>.txt.
for list in "${lists[@]}"; do
  [[ -e $list ]] || continue
  while read -r pkg _; do
    [[ -n $pkg && $pkg != \#* ]] && PACKAGES+=("$pkg")
  done <"$list"
done
# Several lists may name one package.
mapfile -t PACKAGES < <(printf '%s\n' "${PACKAGES[@]}" | sort -u)

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "install-deps: no dpkg-query here; make sure these are installed: ${PACKAGES[*]}" >&2
  exit 0
fi

# One dpkg-query for all packages keeps the common case (nothing missing) fast.
installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for pkg in "${PACKAGES[@]}"; do
  grep -qx "$pkg installed" <<<"$installed" || missing+=("$pkg")
done
if ((${#missing[@]} == 0)); then
  remember
  exit 0
fi

if ((EUID != 0)); then
  echo "Missing Debian packages: ${missing[*]}. Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

# apt's own chatter goes to a log that is shown only when something fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
export DEBIAN_FRONTEND=noninteractive
run() {
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "install-deps: '$*' failed" >&2
    exit 1
  fi
}
echo "Installing: ${missing[*]}"
echo "  apt-get update"
run apt-get update -q
echo "  apt-get install"
run apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "Installed: ${missing[*]}"
remember
