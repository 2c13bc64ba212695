#!/usr/bin/env bash
# headless_links_test.sh RULES_TESTS BATTLE_RUNNER: the program of the rules alone links no desktop
# or drawing library, and the battle runner only the drawing layer's (cairo, pango, fontconfig).
set -euo pipefail
rules=$1
runner=$2
failures=0
check() {
  local binary=$1 forbidden=$2 found
  found=$(readelf -d "$binary" | grep NEEDED | grep -oiE "\[lib($forbidden)[^]]*\]" || true)
  if [ -n "$found" ]; then
    echo "$(basename "$binary") links $found" >&2
    failures=$((failures + 1))
  fi
}
desktop='gtk|gdk|atk|pulse|X11|Xext|xcb|sndfile|mpg123'
check "$rules" "$desktop|cairo|pango|fontconfig|glib|gobject|freetype"
check "$runner" "$desktop"
# The runner still draws, so its links are read at all.
readelf -d "$runner" | grep -q 'NEEDED.*libcairo' || { echo "battle_runner draws without cairo?" >&2; failures=$((failures + 1)); }
exit $((failures > 0))
