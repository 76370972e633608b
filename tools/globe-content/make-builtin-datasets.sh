#!/bin/sh
# make-builtin-datasets.sh [GLOBE_CONTENT]: regenerates resources/TrackingData, the tracking
# datasets built into the app, one XML and one feature file per dataset name. Every built-in
# edition is printed with the political globe's picture (globe-content globe-picture, from
# gmt-dcw, iso-codes and fonts-wqy-microhei), so each dataset is made from it (version 2, ORB
# descriptors); SOURCES.txt beside them names the data and their licences. The files are
# committed; this script is their source. GLOBE_CONTENT is the built tool (default: build/ of the
# repository). It takes a few minutes.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
tool="${1:-$repo/build/tools/globe-content/globe-content}"
out="$repo/resources/TrackingData"
if [ ! -x "$tool" ]; then
    echo "make-builtin-datasets.sh: no globe-content at $tool (build it, or give its path)" >&2
    exit 1
fi

# Built into a fresh folder and swapped in, so a failed run leaves the old files.
work=$(mktemp -d "$repo/resources/.TrackingData.XXXXXX")
picture=$(mktemp -d)
trap 'rm -rf "$work" "$picture"' EXIT
"$tool" globe-picture "$picture/globe.png" --width 4096 >/dev/null
cp "$picture/globe.sources.txt" "$work/SOURCES.txt"
for name in DemoGlobe_OT DemoGlobe_v1 Globe32_OT Globe32 PoliticalGlobe_OT PoliticalGlobe \
            TerrainGlobe_OT StarGlobe_OT EnglishGlobe_OT; do
    "$tool" dataset "$name" "$work" --from-picture "$picture/globe.png" >/dev/null
    "$tool" dataset --check "$work/$name.xml" >/dev/null
done
chmod 755 "$work"
rm -rf "$out"
mv "$work" "$out"
trap - EXIT
rm -rf "$picture"
echo "wrote $(ls "$out" | wc -l) files into $out"
