#!/usr/bin/env bash
# build_has_target (scripts/lib.sh) against a stand-in cmake whose target list is long enough that a
# reader quitting at its first match leaves it writing into a closed pipe.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/scripts/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/cmake" <<'STUB'
#!/usr/bin/env bash
[ "$1 $2 $4" = "--build $TK_STUB_DIR help" ] || { echo "stub cmake: unexpected $*" >&2; exit 2; }
[ -n "${TK_STUB_FAIL:-}" ] && exit 1
echo "The following are some of the valid targets for this Makefile:"
echo "landinggame: phony"
for i in $(seq 20000); do echo "tk_target_$i: phony"; done
echo "spaceshipgame: phony"
STUB
chmod +x "$work/cmake"
export PATH="$work:$PATH" TK_STUB_DIR="$work/build"

failures=0
expect() {
  local want=$1 name=$2 got=found
  build_has_target "$work/build" "$name" || got=missing
  if [ "$got" != "$want" ]; then
    echo "build_has_target $name: expected $want, got $got" >&2
    failures=$((failures + 1))
  fi
}
expect found landinggame     # first in the list, while the stand-in still has 20000 lines to write
expect found spaceshipgame   # last in the list
expect missing pairsgame
expect missing game          # only a name's tail
expect missing phony
TK_STUB_FAIL=1 expect missing landinggame
[ "$failures" -eq 0 ] && echo "build_has_target: all cases hold"
exit "$failures"
