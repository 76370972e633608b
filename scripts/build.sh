#!/usr/bin/env bash
# Configures and builds one preset (debug by default): scripts/build.sh [debug|release|asan]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:-debug}"
cd "$root"
"$root/scripts/setup.sh"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -- -k 0
