#!/usr/bin/env bash
# Builds the browser game (nothing when nothing changed), installs the pinned DevTools client from the lock file
# into build/web-test (again only when the lock changes), and runs the page's tests in headless chromium.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
"$here/build.sh"
# A test plays the same seed headless.
"$root/scripts/build.sh" release pebbleton >/dev/null

client=$root/build/web-test
mkdir -p "$client"
if ! cmp -s "$root/tests/web/package-lock.json" "$client/package-lock.json" || [[ ! -d $client/node_modules ]]; then
  echo "Installing the page tests' client (tests/web/package-lock.json)"
  cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$client/"
  (cd "$client" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
echo "Running the page's tests in headless chromium"
exec node --test --test-reporter=spec "$root"/tests/web/*.test.mjs
