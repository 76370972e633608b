#!/bin/sh
# run-scenario.sh GLOBE SCRIPT DATA_DIR: runs one scenario in a fresh data folder. A script whose
# name ends in .fails.txt must fail, and the message must name the failing step.
globe="$1"; script="$2"; data="$3"
rm -rf "$data"
case "$script" in
  *.fails.txt)
    out=$("$globe" --headless --data-dir "$data" --script "$script" 2>&1); code=$?
    echo "$out"
    if [ "$code" -eq 0 ]; then echo "expected a failing run"; exit 1; fi
    echo "$out" | grep -q "step \`.*\` failed" || { echo "the message does not name the step"; exit 1; }
    exit 0 ;;
  *)
    exec "$globe" --headless --data-dir "$data" --script "$script" ;;
esac
