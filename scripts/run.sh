#!/usr/bin/env bash
# Installs what is needed, builds, generates the small demo database when it is missing, and starts
# the program on it as the demo administrator (no login form). Extra arguments replace the
# parameter string. Idempotent and quiet on success.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${VQ_BUILD_DIR:-$root/build}
program="$build/app/consulta_asientos"
# "@server=sqlite:data" is the embedded engine's folder "data" beside the program.
data="$build/app/data"
if [ ! -f "$data/DEMO.db" ] || [ ! -f "$data/KS_WDJPRXZBMIQI.db" ]; then
  log=$(mktemp)
  if ! "$build/db/vq_make_demo_db" --carpeta "$data" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "run: could not generate the demo database in $data" >&2
    exit 1
  fi
  rm -f "$log"
fi
parametros=("@server=sqlite:data; @dbname=DEMO; @usuario=ADMIN; @Password=admin; @Caja=1;")
[ $# -gt 0 ] && parametros=("$@")
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting under xvfb-run." >&2
  exec xvfb-run -a "$program" "${parametros[@]}"
fi
exec "$program" "${parametros[@]}"
