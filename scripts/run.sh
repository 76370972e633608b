#!/usr/bin/env bash
# Installs what is missing, builds the release preset and runs the app in a window. Extra arguments
# go to globe (for one: --screen 1920x1080, --fullscreen). On a machine without a display it says so
# and runs the app without a window through a short demo scenario instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh" release
globe="$root/build/release/globe/globe"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run: no display found (DISPLAY and WAYLAND_DISPLAY are unset); running the headless app with the demo scenario instead."
  exec "$globe" --headless --script "$root/scenarios/demo.txt" "$@"
fi
exec "$globe" "$@"
