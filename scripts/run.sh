#!/usr/bin/env bash
# Installs what is missing, builds and starts Quillora, optionally with a file:
#   bash scripts/run.sh [file]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Quillora needs a graphical display, and none was found (DISPLAY is not set)." >&2
  echo "On a headless machine start it under a virtual display: xvfb-run -a bash scripts/run.sh [file]" >&2
  exit 1
fi
source "$root/scripts/environment.sh"
exec "$root/build/host/quillora" "$@"
