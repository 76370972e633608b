#!/usr/bin/env bash
# Sets up, builds and runs the app. Extra arguments go to globe.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh" release
globe="$root/build/release/globe/globe"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run: no display found; running the headless app with the demo scenario instead."
  exec "$globe" --headless --script "$root/scenarios/demo.txt" "$@"
fi
exec "$globe" "$@"
