#!/usr/bin/env bash
# Installs the Debian data packages that `globe-content demo` reads, then (with arguments) makes
# and packs the demo content:
#   tools/globe-content/demo-setup.sh                 install only
#   tools/globe-content/demo-setup.sh BUILD_DIR [OUT] install, generate demo-content/src with the
#                                                     BUILD_DIR's globe-content and pack it to OUT
#                                                     (demo-content/packed unless given)
# Safe to run often: nothing is installed when everything is there.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# iso-codes: country names and their zh_CN translations; tzdata: city coordinates;
# espeak-ng: the narration; fonts-wqy-microhei: the CJK font of the "fonts" bundle;
# unicode-cldr-core, kgeography-data, gmt-dcw: the countries module's facts, flags and outlines.
packages=(iso-codes tzdata espeak-ng fonts-wqy-microhei unicode-cldr-core kgeography-data gmt-dcw)
missing=()
for pkg in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
if ((${#missing[@]})); then
  echo "demo-setup: installing ${missing[*]}"
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

(($# == 0)) && exit 0
tool="$1/tools/globe-content/globe-content"
out="${2:-$root/demo-content/packed}"
if [[ ! -x "$tool" ]]; then
  echo "demo-setup: $tool not found; build the globe-content target first" >&2
  exit 1
fi
"$tool" demo "$root/demo-content/src"
"$tool" pack "$root/demo-content/src" "$out" --platform Android
echo "demo-setup: serve it with: $tool serve $out"
