#!/usr/bin/env bash
# The cost of an oversized data file: spaceshipgame started under a private Xvfb with a 100 MB
# media/enemypattern.txt (a count of 2000000000 steps, then steps to the end of the file) and, for
# comparison, with the shipped files and without an enemypattern.txt (the quickest box there is). Prints min / median / max over the runs of the time from exec
# to the first window on the screen (the box, or the game window) and of the peak resident memory
# (VmHWM) once it is there.
#   scripts/measure_data_box.sh [RUNS]      (default 5; the binary is $TK_BIN_DIR/spaceshipgame, default build/)
set -euo pipefail
runs=${1:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
bin_dir=${TK_BIN_DIR:-$root/build}
program=$bin_dir/spaceshipgame/spaceshipgame
[ -x "$program" ] || { echo "measure_data_box: no program $program" >&2; exit 1; }
# shellcheck source=lib.sh
. "$root/scripts/lib.sh"

work=$(mktemp -d)
xvfb_pid="" game_pid=""
trap 'end_all "$work" "$game_pid" "$xvfb_pid"' EXIT
start_xvfb measure_data_box "$work/xvfb.log"

for setup in shipped huge missing; do
  mkdir -p "$work/$setup/media"
  for f in "$root"/media/*; do ln -s "$f" "$work/$setup/media/"; done
done
rm "$work/huge/media/enemypattern.txt" "$work/missing/media/enemypattern.txt"
{ echo 2000000000pt; yes 5,90 | head -c $((100 * 1024 * 1024 - 13)) || true; } > "$work/huge/media/enemypattern.txt"

# One start: prints "MS KB", the milliseconds to the first visible window and the peak memory then.
one_start() {
  local folder=$1 start now window="" hwm
  cd "$folder"
  start=$(date +%s%N)
  "$program" >/dev/null 2>&1 &
  game_pid=$!
  cd - >/dev/null
  for _ in $(seq 1 3000); do
    window=$(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    sleep 0.002
  done
  now=$(date +%s%N)
  [ -n "$window" ] || { echo "measure_data_box: no window in $folder" >&2; exit 1; }
  sleep 0.3  # what the first frames still add
  hwm=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$game_pid/status")
  kill "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
  echo "$(( (now - start) / 1000000 )) $hwm"
}

# min / median / max of a column of numbers.
spread() { sort -n | awk '{ v[NR] = $1 } END { printf "%s / %s / %s", v[1], v[int((NR + 1) / 2)], v[NR] }'; }

one_start "$work/shipped" >/dev/null  # the first GTK program on a display sets up its visuals
for setup in shipped missing huge; do
  : > "$work/$setup.txt"
  for _ in $(seq 1 "$runs"); do one_start "$work/$setup" >> "$work/$setup.txt"; done
  case $setup in
    shipped) label="shipped files, game window" ;;
    missing) label="no enemypattern.txt, box" ;;
    huge) label="100 MB enemypattern.txt, box" ;;
  esac
  echo "$label: $(cut -d' ' -f1 "$work/$setup.txt" | spread) ms to the window," \
    "peak $(cut -d' ' -f2 "$work/$setup.txt" | spread) kB"
done
