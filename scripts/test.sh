#!/usr/bin/env bash
# Sets up, builds and runs every test (unit tests and the scripted end-to-end runs).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${GLOBE_PRESET:-debug}"
"$root/scripts/build.sh" "$preset"
cd "$root"
run=(ctest --preset "$preset" -j "$(nproc)" --timeout 300)
# Without a display, the tests that draw get a virtual one.
if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
  run=(xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}")
fi
"${run[@]}"
