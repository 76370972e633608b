#!/bin/sh
# run-served.sh GLOBE_CONTENT GLOBE SCRIPT WORK_DIR: runs one scenario of the headless app against a
# small demo content tree served on loopback by `globe-content serve`, from a fresh data folder.
# The tree is generated and packed in WORK_DIR; its version stand-in answers "false" (nothing newer).
# Afterwards the data folder and its bundle cache index are listed, so a run shows what it stored.
# A script with the line "# server: starts when the preference KEY is stored" starts without its
# server: the server comes up, at the same address, once the app has stored KEY (`pref set KEY ...`).
# A line "# demo: OPTIONS" replaces the demo's options (by default "--limit 3 --no-voices").
# A line "# edition: CODE" puts the demo edition CODE's tracking data into the data folder, as a
# finished download leaves it; "# edition: CODE damaged" leaves its feature file app.dat cut short.
tool="$1"; globe="$2"; script="$3"; work="$4"
rm -rf "$work"
mkdir -p "$work" || exit 1
demo_options=$(sed -n 's/^# demo: \(.*\)$/\1/p' "$script" | head -n 1)
# shellcheck disable=SC2086 # the options are words
"$tool" demo "$work/src" ${demo_options:---limit 3 --no-voices} > "$work/demo.log" 2>&1 ||
  { cat "$work/demo.log"; exit 1; }
"$tool" pack "$work/src" "$work/tree" --platform Android > "$work/pack.log" 2>&1 || { cat "$work/pack.log"; exit 1; }
mkdir -p "$work/tree/Services" && printf 'false\n' > "$work/tree/Services/version.txt"

edition=$(sed -n 's/^# edition: \([A-Za-z0-9]*\).*$/\1/p' "$script" | head -n 1)
if [ -n "$edition" ]; then
  mkdir -p "$work/data/.$edition" && cp "$work/src/Data/$edition/"* "$work/data/.$edition/" || exit 1
  if grep -q "^# edition: $edition damaged" "$script"; then
    head -c 16 "$work/src/Data/$edition/app.dat" > "$work/data/.$edition/app.dat"
  fi
fi

gate=$(sed -n 's/^# server: starts when the preference \([^ ]*\) is stored$/\1/p' "$script" | head -n 1)

"$tool" serve "$work/tree" --port 0 > "$work/server.log" 2>&1 &
server=$!
waiter=
stop_server() {
  [ -n "$waiter" ] && kill "$waiter" 2>/dev/null
  kill "$server" 2>/dev/null; wait "$server" 2>/dev/null
  [ -f "$work/server.pid" ] && kill "$(cat "$work/server.pid")" 2>/dev/null
}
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

if [ -n "$gate" ]; then
  # Down until the app stores the preference (checked for up to 60 s), then up on the same port.
  kill "$server"; wait "$server" 2>/dev/null
  (
    tries=0
    until grep -q "\"$gate\"" "$work/data/prefs.json" 2>/dev/null; do
      tries=$((tries + 1)); [ "$tries" -gt 600 ] && exit 1
      sleep 0.1
    done
    "$tool" serve "$work/tree" --port "$port" >> "$work/server.log" 2>&1 &
    echo $! > "$work/server.pid"
    wait
  ) &
  waiter=$!
fi

"$globe" --headless --data-dir "$work/data" --content-url "http://127.0.0.1:$port/QKAR" \
  --version-url "http://127.0.0.1:$port" --script "$script"
code=$?
stop_server
trap - EXIT
echo "--- server log"
cat "$work/server.log"
echo "--- data folder"
ls -la "$work/data" "$work/data/AssetBundles" 2>/dev/null
if [ -f "$work/data/AssetBundles/mainfest.json" ]; then
  echo "--- AssetBundles/mainfest.json"
  cat "$work/data/AssetBundles/mainfest.json"; echo
fi
exit "$code"
