#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program on the embedded demo database.
# Without arguments the program gets the demo's parameter string (server "sqlite": the data
# folder beside the executable); any arguments are passed on instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${VQ_BUILD_DIR:-$root/build}
data="$build/app/data"
if [ ! -f "$data/DEMO.db" ] || [ ! -f "$data/KS_WDJPRXZBMIQI.db" ]; then
  log=$(mktemp)
  if ! "$build/db/vq_make_demo_db" --carpeta "$data" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
fi
if [ $# -eq 0 ]; then
  set -- "@server=sqlite; @dbname=DEMO; @usuario=ADMIN; @Password=admin; @ParametroAdicional=; @Caja=1;"
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting under xvfb-run." >&2
  exec xvfb-run -a "$build/app/consulta_asientos" "$@"
fi
exec "$build/app/consulta_asientos" "$@"
