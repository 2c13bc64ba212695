#!/usr/bin/env bash
# The full check of the Debian source package, as a distribution's build machine would build it:
#   scripts/check_source_package.sh [OUT_DIR]      (default: build-debian; runs as root, or via sudo)
# Builds the committed tree (HEAD) twice, each time in a new Debian 12 build root that holds only
# build-essential and the declared Build-Depends (mmdebstrap from the archive this machine's apt
# uses), with the source and binary packages from dpkg-buildpackage run as an unprivileged user.
# The second build varies what a build must not depend on: time zone, locale, umask, parallelism.
# Then: lintian --pedantic on the first build's .changes (no error, no warning), the two builds'
# .deb files compared (diffoscope names any difference), the packaged metadata through
# appstreamcli --pedantic, and autopkgtest (the null runner, inside a third new root) on the first
# build. Takes some minutes and needs the package archive; CI runs scripts/check_package.sh instead.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/build-debian}
if [ "$(id -u)" -ne 0 ]; then
  exec sudo bash "$0" "$(mkdir -p "$out" && cd "$out" && pwd)"
fi

# The tools on this machine; diffoscope is large, and only this check needs it.
tools=(mmdebstrap dpkg-dev lintian autopkgtest appstream diffoscope-minimal git xz-utils)
missing=()
for p in "${tools[@]}"; do
  [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" = "install ok installed" ] || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
  echo "check_source_package: installing ${missing[*]}"
  apt-get update -q >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
fi

rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
failures=0
fail() {
  echo "check_source_package: $*" >&2
  failures=$((failures + 1))
}

# The Debian suites this machine's apt reads, as one-line sources for the new roots.
mapfile -t sources < <(apt-cache policy | awk '$3 ~ /^bookworm[^\/]*\/main$/ && $4 == "amd64" {
  split($3, s, "/"); print "deb " $2 " " s[1] " main" }' | sort -u)
[ ${#sources[@]} -ne 0 ] || { echo "check_source_package: apt reads no Debian 12 archive" >&2; exit 1; }
printf '%s\n' "${sources[@]}" >"$out/sources.list"

git -C "$top" diff --quiet HEAD -- || echo "check_source_package: uncommitted changes are not built; HEAD is $(git -C "$top" rev-parse --short HEAD)"
name=$(cd "$top" && dpkg-parsechangelog -S Source)
version=$(cd "$top" && dpkg-parsechangelog -S Version)
tree=$name-$version
# dpkg-deb clamps the files' times to the changelog's date: a date still to come would leave the
# build times in the packages.
if [ "$(cd "$top" && dpkg-parsechangelog -S Timestamp)" -gt "$(date +%s)" ]; then
  echo "check_source_package: debian/changelog's newest entry is dated in the future" >&2
  exit 1
fi
git -C "$top" archive --format=tar --prefix="$tree/" HEAD >"$out/tree.tar"

# Builds the tree in a new root; the results go to OUT/NAME. The root's apt installs only what
# debian/control asks for, from the source's own Build-Depends.
#   build NAME TZ LOCALE UMASK JOBS
build() {
  local result=$out/$1
  mkdir -p "$result"
  echo "build $1: TZ=$2 LC_ALL=$3 umask $4, $5 jobs"
  mmdebstrap --mode=root --variant=buildd --quiet \
    --customize-hook="mkdir -p \"\$1/build\" && tar -x -C \"\$1/build\" -f '$out/tree.tar'" \
    --customize-hook="chroot \"\$1\" apt-get build-dep -y -q --no-install-recommends /build/$tree >'$result/build-deps.log' 2>&1" \
    --customize-hook="chroot \"\$1\" dpkg-query -W -f='\${Package} \${Version}\n' >'$result/installed.txt'" \
    --customize-hook="chown -R 1000:1000 \"\$1/build\"" \
    --customize-hook="chroot \"\$1\" setpriv --reuid=1000 --regid=1000 --clear-groups env -i PATH=/usr/bin:/bin HOME=/build TZ=$2 LC_ALL=$3 \
      DEB_BUILD_OPTIONS=parallel=$5 sh -c 'umask $4 && cd /build/$tree && dpkg-buildpackage -us -uc' >'$result/build.log' 2>&1 \
      || { echo 'dpkg-buildpackage failed' >&2; tail -n 40 '$result/build.log' >&2; exit 1; }" \
    --customize-hook="find \"\$1/build\" -maxdepth 1 -type f -exec cp -t '$result' {} +" \
    bookworm /dev/null "$out/sources.list" >"$result/mmdebstrap.log" 2>&1 || {
    tail -n 40 "$result/mmdebstrap.log" >&2
    echo "check_source_package: build $1 failed (logs in $result)" >&2
    exit 1
  }
}
build build1 UTC C.UTF-8 0022 4
build build2 JST-9 C 0002 2

changes=$out/build1/${name}_${version}_amd64.changes
echo "built:        $(cd "$out/build1" && ls -- *.dsc *.tar.xz *.deb *.buildinfo *.changes | paste -sd' ')"
echo "build root:   $(wc -l <"$out/build1/installed.txt") packages (the buildd set and the Build-Depends)"

lintian --pedantic --display-info --tag-display-limit 0 "$changes" >"$out/lintian.log" 2>&1 || true
for level in E W I P X; do
  echo "lintian $level:    $(grep -c "^$level: " "$out/lintian.log" || true)"
done
sed -n 's/^[IPX]: /              /p' "$out/lintian.log"
if grep -E '^[EW]: ' "$out/lintian.log" >&2; then
  fail "lintian finds errors or warnings"
fi

dpkg-deb -x "$out/build1/${name}_${version}_amd64.deb" "$out/root"
programs=("$out"/root/usr/games/*)
dbgsym=$out/build1/$name-dbgsym_${version}_amd64.deb
if [ -f "$dbgsym" ]; then
  echo "dbgsym:       $(dpkg-deb -c "$dbgsym" | grep -c '/\.build-id/.*\.debug$') programs' debug files for ${#programs[@]} programs"
else
  fail "no debug-symbols package"
fi
commented=0
for program in "${programs[@]}"; do
  if readelf -S "$program" | grep -q '\.comment'; then
    fail "$(basename "$program") keeps its .comment section"
    commented=$((commented + 1))
  fi
done
echo ".comment:     in $commented of ${#programs[@]} programs"
for metainfo in "$out"/root/usr/share/metainfo/*.xml; do
  appstreamcli validate --pedantic --no-net "$metainfo" >"$out/appstream.log" 2>&1 || true
  echo "appstream:    $(basename "$metainfo"): $(tail -n1 "$out/appstream.log")"
  if grep -E '^ *[EWI]: ' "$out/appstream.log" >&2; then
    fail "$(basename "$metainfo") does not validate cleanly"
  fi
done

# The .buildinfo files differ by design: they record each build's environment.
for file in $(cd "$out/build1" && ls -- *.deb *.dsc *.tar.xz); do
  sum1=$(sha256sum <"$out/build1/$file" | cut -d' ' -f1)
  sum2=$(sha256sum <"$out/build2/$file" | cut -d' ' -f1)
  echo "sha256:       $file $sum1 / $sum2"
  if [ "$sum1" != "$sum2" ]; then
    diffoscope --text "$out/$file.diffoscope.txt" "$out/build1/$file" "$out/build2/$file" >/dev/null 2>&1 || true
    fail "$file differs between the two builds: $out/$file.diffoscope.txt"
    head -n 60 "$out/$file.diffoscope.txt" >&2
  fi
done

# The tests of debian/tests against the built packages, installed in a new root as a user's
# system would have them; the null runner runs them there.
echo "autopkgtest:  ..."
mmdebstrap --mode=root --variant=apt --quiet --include=autopkgtest \
  --customize-hook="mkdir -p \"\$1/test\" && cp '$out/build1/'*.deb \"\$1/test/\" && tar -x -C \"\$1/test\" -f '$out/tree.tar'" \
  --customize-hook="chroot \"\$1\" sh -c 'cd /test && autopkgtest ./${name}_${version}_amd64.deb ./$tree/ -- null' >'$out/autopkgtest.log' 2>&1 || echo failed >'$out/autopkgtest.failed'" \
  bookworm /dev/null "$out/sources.list" >"$out/autopkgtest-root.log" 2>&1 || fail "the test root could not be made (see $out/autopkgtest-root.log)"
grep -E '^[a-z]+: a [0-9]+x[0-9]+ window|^installed-games ' "$out/autopkgtest.log" | sort -u | sed 's/^/              /'
if [ -e "$out/autopkgtest.failed" ] || ! grep -q '^installed-games *PASS' "$out/autopkgtest.log"; then
  tail -n 40 "$out/autopkgtest.log" >&2
  fail "autopkgtest fails (see $out/autopkgtest.log)"
fi

if [ "$failures" -ne 0 ]; then
  echo "check_source_package: $failures problem(s)" >&2
  exit 1
fi
echo "results:      $out"
