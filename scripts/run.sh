#!/usr/bin/env bash
# Installs what is missing, builds the release preset, makes and serves the demo content, and runs
# the app in a window against it. Extra arguments go to globe (for one: --screen 1920x1080,
# --fullscreen). On a machine without a display it says so and runs the app without a window
# through a short demo scenario instead. The content server stops when the app exits.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh" release
build="$root/build/release"
globe="$build/globe/globe"
tool="$build/tools/globe-content/globe-content"
packed="$root/demo-content/packed"
port=8642

# The demo content is made once, and again when the content tool's code has changed since (its
# stamp differs); delete demo-content/packed to make it again by hand.
stamp="$(cat "$root"/tools/globe-content/*.cpp "$root"/tools/globe-content/*.h | sha256sum | cut -c1-16)"
if [[ -d "$packed" && "$(cat "$packed/.made-by" 2>/dev/null)" == "$stamp" ]]; then
  echo "run: using the demo content in $packed"
else
  if [[ -d "$packed" ]]; then
    echo "run: the content tool has changed since the demo content was made; making it again"
    rm -rf "$packed"
  fi
  echo "run: making the demo content into $packed"
  rm -rf "$packed.tmp"
  if ! "$root/tools/globe-content/demo-setup.sh" "$build" "$packed.tmp"; then
    rm -rf "$packed.tmp"
    echo "run: making the demo content failed" >&2
    exit 1
  fi
  echo "$stamp" > "$packed.tmp/.made-by"
  mv "$packed.tmp" "$packed"
fi

if curl -s -o /dev/null --max-time 2 "http://127.0.0.1:$port/"; then
  echo "run: port $port already answers; the app uses that server instead of starting one"
else
  "$tool" serve "$packed" --port "$port" &
  server=$!
  # The server goes first: a message to a closed terminal must not keep it running.
  stop_server() {
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    echo "run: stopped the content server" 2>/dev/null || true
  }
  trap stop_server EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  # Give the server a moment to listen before the app asks for its first file.
  for _ in $(seq 50); do
    curl -s -o /dev/null --max-time 1 "http://127.0.0.1:$port/" && break
    if ! kill -0 "$server" 2>/dev/null; then
      echo "run: the content server did not start" >&2
      exit 1
    fi
    sleep 0.1
  done
  echo "run: serving the demo content at http://127.0.0.1:$port/QKAR"
fi

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run: no display found (DISPLAY and WAYLAND_DISPLAY are unset); running the headless app with the demo scenario instead."
  "$globe" --headless --script "$root/scenarios/demo.txt" "$@"
else
  "$globe" "$@"
fi
