#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program on the embedded demo database.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${VQ_BUILD_DIR:-$root/build}
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting under xvfb-run." >&2
  exec xvfb-run -a "$build/app/consulta_asientos" "$@"
fi
exec "$build/app/consulta_asientos" "$@"
