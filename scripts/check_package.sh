#!/usr/bin/env bash
# Builds the Debian package from a build folder, unpacks it and checks what it installs:
#   scripts/check_package.sh BUILD_DIR OUT_DIR
# OUT_DIR gets the .deb and root/, the unpacked package. The menu entries must pass
# desktop-file-validate and name an installed program and icons; the metadata must pass appstreamcli
# --pedantic with nothing above its pedantic notes, and name screenshots the size of docs/GAME.png;
# the manual pages must format without warnings under C, C.UTF-8 and ja_JP.UTF-8; the licence and
# changelog must be where Debian wants them; lintian --pedantic, when installed, must find no error
# and no warning (what it says at the info and pedantic levels is printed). Prints the package's
# size, dependencies and entries.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: check_package.sh BUILD_DIR OUT_DIR}" && pwd)
out=${2:?usage: check_package.sh BUILD_DIR OUT_DIR}
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)

(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log" >&2; exit 1; }
debs=("$out"/*.deb)
[ -f "${debs[0]}" ] || { echo "check_package: cpack made no .deb" >&2; cat "$out/cpack.log" >&2; exit 1; }
deb=${debs[0]}
root=$out/root
dpkg-deb -x "$deb" "$root"

failures=0
fail() {
  echo "check_package: $*" >&2
  failures=$((failures + 1))
}

echo "package:      $(basename "$deb"), $(stat -c %s "$deb") bytes, installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"
echo "depends:      $(dpkg-deb -f "$deb" Depends)"

icon_sizes=(16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256)
entries=("$root"/usr/share/applications/*.desktop)
[ -f "${entries[0]}" ] || fail "no menu entries in the package"
for entry in "${entries[@]}"; do
  [ -f "$entry" ] || continue
  # Hints count too: a clean entry makes desktop-file-validate print nothing.
  report=$(desktop-file-validate "$entry" 2>&1) || true
  [ -z "$report" ] || fail "$(basename "$entry") does not validate: $report"
  exec_path=$(sed -n 's/^Exec=//p' "$entry")
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -x "$root$exec_path" ] || fail "$(basename "$entry") starts $exec_path, which the package does not install"
  for size in "${icon_sizes[@]}"; do
    [ -f "$root/usr/share/icons/hicolor/$size/apps/$icon.png" ] || fail "$(basename "$entry"): no $size icon $icon.png"
  done
  id=$(basename "$entry" .desktop)
  [ -f "$root/usr/share/metainfo/$id.metainfo.xml" ] || fail "$(basename "$entry") has no metadata $id.metainfo.xml"
  echo "menu entry:   $(sed -n 's/^Name=//p' "$entry") / $(sed -n 's/^Name\[ja\]=//p' "$entry")" \
    "[$(sed -n 's/^Categories=//p' "$entry")] -> $exec_path"
done

# The metadata as software centres read it: nothing from the validator but its pedantic notes, and
# each screenshot the size of the capture in docs/ that scripts/screenshots.sh makes.
for metainfo in "$root"/usr/share/metainfo/*.metainfo.xml; do
  [ -f "$metainfo" ] || { fail "no metadata in the package"; break; }
  appstreamcli validate --pedantic --no-net "$metainfo" >"$out/appstream.log" 2>&1 || true
  if grep -E '^ *[EWI]: ' "$out/appstream.log" >&2; then
    fail "$(basename "$metainfo") does not validate cleanly"
  fi
  echo "appstream:    $(basename "$metainfo"): $(tail -n1 "$out/appstream.log")"
  sed -n 's/^ *P: /              /p' "$out/appstream.log"
  while read -r width height shot; do
    capture=$top/docs/$shot
    [ -f "$capture" ] || { fail "$(basename "$metainfo") shows $shot, which docs/ does not have"; continue; }
    [ "$(identify -format %wx%h "$capture")" = "${width}x$height" ] ||
      fail "$(basename "$metainfo") gives $shot as ${width}x$height, but docs/$shot is $(identify -format %wx%h "$capture")"
  done < <(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">.*/\([^/]*\)</image>|\1 \2 \3|p' "$metainfo")
done

# The pages are read in a terminal without Japanese letters, in one with, and in a Japanese one; the
# last is made here (from the locales package) when the system has not generated it.
man_locales=(C C.UTF-8 ja_JP.UTF-8)
mkdir -p "$out/locales"
if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\?8'; then
  localedef -i ja_JP -f UTF-8 "$out/locales/ja_JP.UTF-8" >/dev/null 2>&1 || fail "cannot make the locale ja_JP.UTF-8 (scripts/setup.sh --test installs locales)"
fi
for program in "$root"/usr/games/*; do
  page=$root/usr/share/man/man6/$(basename "$program").6.gz
  if [ ! -f "$page" ]; then
    fail "$(basename "$program") has no manual page"
    continue
  fi
  for locale in "${man_locales[@]}"; do
    warnings=$(LOCPATH=$out/locales LANG=$locale LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || true)
    [ -z "$warnings" ] || fail "$(basename "$page") under $locale: $warnings"
  done
done

doc=$root/usr/share/doc/$(dpkg-deb -f "$deb" Package)
[ "$(head -n1 "$doc/copyright" 2>/dev/null)" = \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "no machine-readable copyright file in ${doc#"$root"}"
gzip -t "$doc/changelog.gz" 2>/dev/null || fail "no changelog.gz in ${doc#"$root"}"

if command -v lintian >/dev/null; then
  lintian --pedantic --display-info --no-tag-display-limit "$deb" >"$out/lintian.log" 2>&1 || true
  if grep -E '^[EW]: ' "$out/lintian.log" >&2; then
    fail "lintian finds errors or warnings"
  fi
  echo "lintian:      $(grep -cE '^[IPX]: ' "$out/lintian.log" || true) notes at the info and pedantic levels"
  sed -n 's/^[IPX]: /              /p' "$out/lintian.log"
else
  echo "lintian:      not installed, not run"
fi

if [ "$failures" -ne 0 ]; then
  echo "check_package: $failures problem(s) in $(basename "$deb")" >&2
  exit 1
fi
echo "unpacked:     $root"
