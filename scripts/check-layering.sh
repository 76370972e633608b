#!/usr/bin/env bash
# Fails when production code includes a header across a layer it may not reach.
#   scripts/check-layering.sh [ROOT]      (ROOT: the source tree, by default this repository)
# Every #include "folder/..." of a .h or .cpp file is checked against the table in the awk program
# below. Tests, fixtures and other test support (files that include gtest or testing/), fuzz
# targets and benchmarks may reach anything.
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root"

mapfile -d '' files < <(find . \( -path ./build -o -path ./.git -o -path ./demo-content -o -path ./bench \
                                  -o -name fuzz \) -prune -o \
                               \( -name '*.h' -o -name '*.cpp' \) ! -name '*_test.cpp' -type f -print0)
((${#files[@]})) || { echo "layering: no source files under $root" >&2; exit 1; }
mapfile -t support < <(grep -lE '^#include (<gtest/|"testing/)' "${files[@]}" || true)

{
  printf 'SUPPORT %s\n' "${support[@]}"
  printf 'FILE %s\n' "${files[@]}"
  grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+/[^"]+"' "${files[@]}" || true
} | awk '
# The folder graph: a group and the groups it may include besides itself. A group is platform/NAME,
# tools/NAME, modules/NAME or a top-level folder; "platform" stands for every platform/NAME.
BEGIN {
  allow["framework"] = "platform"
  allow["app"] = "platform framework"
  allow["content"] = "platform framework app"
  allow["kit"] = "platform framework app content"
  allow["ar"] = "platform framework app content kit"
  allow["start"] = "platform framework app content kit ar"
  allow["modules"] = "platform framework app content kit ar"
  allow["headless"] = "platform framework app content kit ar start"
  allow["desktop"] = "platform framework app content kit ar start"
  allow["globe"] = "platform framework app content kit ar start headless desktop"
  allow["tools"] = "platform content"
  allow["testing"] = "platform framework app content kit ar start"
  allow["platform"] = "platform"
}
function group(path,   n, p) {
  sub(/^\.\//, "", path)
  n = split(path, p, "/")
  if (n < 2) return ""
  if ((p[1] == "platform" || p[1] == "tools" || p[1] == "modules") && n >= 3) return p[1] "/" p[2]
  return p[1]
}
function family(g) { sub(/\/.*/, "", g); return g }
$1 == "SUPPORT" { skip[$2] = 1; next }
$1 == "FILE" { if (!($2 in skip)) read++; next }
{
  colon = index($0, ":")
  file = substr($0, 1, colon - 1)
  if (file in skip) next
  line = substr($0, colon + 1)
  sub(/^[^"]*"/, "", line); sub(/".*/, "", line)
  from = group(file); to = group(line)
  if (from == "" || to == "" || from == to) next
  ok = " " allow[family(from)] " "
  if (index(ok, " " to " ") || index(ok, " " family(to) " ") && family(to) == "platform") next
  sub(/^\.\//, "", file)
  printf "layering: %s includes \"%s\": %s may not include %s\n", file, line, from, to > "/dev/stderr"
  bad++
}
END {
  if (bad) { printf "layering: %d include(s) cross the layers (%d files read)\n", bad, read > "/dev/stderr"; exit 1 }
  printf "layering: %d files read, every include within the allowed layers\n", read
}'
