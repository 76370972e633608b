#!/usr/bin/env bash
# The layering check on small trees: a clean one passes, each wrong include fails and is named.
set -euo pipefail
check="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/check-layering.sh"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

make_tree() {
  rm -rf "$tmp/tree" && mkdir -p "$tmp/tree"/{platform/core,platform/ui,framework,app,content,desktop,headless}
  cd "$tmp/tree"
  echo '#pragma once' > platform/core/Object.h
  printf '#include "platform/core/Object.h"\n' > platform/ui/Text.h
  printf '#include "platform/ui/Text.h"\n' > framework/Widget.h
  printf '#include "framework/Widget.h"\n#include "platform/core/Object.h"\n' > app/Shell.cpp
  printf '#include "app/Shell.h"\n' > content/Cache.cpp
  printf '#include "content/Cache.h"\n' > desktop/Window.cpp
  # Tests and test support reach anything.
  printf '#include "desktop/Window.h"\n' > platform/core/Object_test.cpp
  printf '#include "testing/EngineFixture.h"\n#include "app/Shell.h"\n' > platform/ui/UIFixture.h
}

make_tree
out="$("$check" "$tmp/tree" 2>&1)" || { echo "FAIL: a clean tree was refused: $out"; exit 1; }

fails=0
for wrong in 'platform/core/Object.h:app/Shell.h' 'framework/Widget.h:app/Shell.h' \
             'app/Shell.cpp:content/Cache.h' 'desktop/Window.cpp:headless/Runner.h' \
             'headless/Runner.cpp:desktop/Window.h'; do
  make_tree
  file="${wrong%%:*}" header="${wrong#*:}"
  printf '#include "%s"\n' "$header" >> "$file"
  if out="$("$check" "$tmp/tree" 2>&1)"; then
    echo "FAIL: $file including $header passed"; fails=$((fails + 1))
  elif [[ "$out" != *"$file includes \"$header\""* ]]; then
    echo "FAIL: the message does not name $file and $header: $out"; fails=$((fails + 1))
  fi
done
((fails == 0)) && echo "layering check: clean tree passes, 5 wrong includes refused"
exit $((fails > 0))
