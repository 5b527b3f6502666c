#!/usr/bin/env bash
# Configures and builds into build/ (or $VQ_BUILD_DIR). Quiet on success.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VQ_BUILD_DIR:-$root/build}
log="$build/build.log"
mkdir -p "$build"
if ! { cmake -S "$root" -B "$build" -G Ninja -DVQ_WERROR=ON && cmake --build "$build" -j"$(nproc)"; } >"$log" 2>&1; then
  grep -E 'error|Error|warning' "$log" | head -60 >&2 || true
  tail -30 "$log" >&2
  echo "build failed; full log: $log" >&2
  exit 1
fi
