#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${VQ_BUILD_DIR:-$root/build}
log="$build/ctest.log"
if ctest --test-dir "$build" -j"$(nproc)" --output-on-failure --timeout 300 >"$log" 2>&1; then
  grep -E 'tests passed|Total Test time' "$log"
else
  grep -vE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed' "$log" | tail -200
  exit 1
fi
