#!/bin/sh
# version-check-test.sh GLOBE_CONTENT GLOBE SCRIPT WORK_DIR: the app's first-launch version check
# against `globe-content serve`, run as a served scenario (whose stand-in answers "false", nothing
# newer); the server's log must show the check with its query.
here="$(dirname "$0")"
out=$(sh "$here/../../scenarios/served/run-served.sh" "$@" 2>&1); code=$?
echo "$out"
[ "$code" -eq 0 ] || exit 1
if ! echo "$out" | grep -Eq '^GET /vs\.php v="[0-9][0-9.]*" pn="globe" 200 [0-9]+$'; then
  echo "the server saw no version check answered \"false\""
  exit 1
fi
echo "version check answered by the server"
