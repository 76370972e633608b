#!/usr/bin/env bash
# Sets up, builds and runs every test (unit tests and the scripted end-to-end runs).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${GLOBE_PRESET:-debug}"
"$root/scripts/build.sh" "$preset"
cd "$root"
ctest --preset "$preset" -j "$(nproc)" --timeout 300
