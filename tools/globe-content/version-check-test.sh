#!/bin/sh
# version-check-test.sh GLOBE_CONTENT GLOBE SCRIPT WORK_DIR: the app's first-launch version check
# against `globe-content serve`. The served tree says "false" (nothing newer); the app runs the
# script in a fresh data folder, and the server's log must show the check with its query.
tool="$1"; globe="$2"; script="$3"; work="$4"
rm -rf "$work"
mkdir -p "$work/tree/Services" || exit 1
printf 'false\n' > "$work/tree/Services/version.txt"

"$tool" serve "$work/tree" --port 0 > "$work/server.log" 2>&1 &
server=$!
stop_server() { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; }
trap stop_server EXIT

# The first line names the address once the port is bound.
tries=0
until grep -q 'http://127.0.0.1:[0-9]*/QKAR' "$work/server.log"; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ] || ! kill -0 "$server" 2>/dev/null; then
    echo "the server did not start:"; cat "$work/server.log"; exit 1
  fi
  sleep 0.1
done
port=$(sed -n 's|.*http://127\.0\.0\.1:\([0-9]*\)/QKAR.*|\1|p' "$work/server.log" | head -n 1)

"$globe" --headless --data-dir "$work/data" --version-url "http://127.0.0.1:$port" --script "$script"
code=$?
stop_server
trap - EXIT
echo "--- server log"
cat "$work/server.log"
[ "$code" -eq 0 ] || exit 1
if ! grep -Eq '^GET /vs\.php v="[0-9][0-9.]*" pn="globe" 200 [0-9]+$' "$work/server.log"; then
  echo "the server saw no version check answered \"false\""
  exit 1
fi
echo "version check answered by the server"
