#!/usr/bin/env bash
# Starts a game over and over, JOBS starts at a time (each worker on a private Xvfb of its own), and
# counts the starts that crashed: ended by a signal of their own before the SECONDS (default 1) the
# script gives each start were up. With --cut FILE, the game reads a copy of media/ in which FILE is
# cut to 10 bytes (its box comes up, and the start ends there).
#   scripts/start_storm.sh [--cut FILE] [--jobs N] [--seconds S] GAME STARTS
# The binary is $TK_BIN_DIR/GAME/GAME (default: build/ below the source tree).
set -euo pipefail

cut=""
jobs=8
seconds=1
while [ $# -gt 0 ]; do
  case "$1" in
    --cut) cut=${2:?--cut needs a file name}; shift 2 ;;
    --jobs) jobs=${2:?--jobs needs a number}; shift 2 ;;
    --seconds) seconds=${2:?--seconds needs a number}; shift 2 ;;
    *) break ;;
  esac
done
game=${1:?usage: start_storm.sh [--cut FILE] [--jobs N] [--seconds S] GAME STARTS}
starts=${2:?usage: start_storm.sh [--cut FILE] [--jobs N] [--seconds S] GAME STARTS}
root=$(cd "$(dirname "$0")/.." && pwd)
program=${TK_BIN_DIR:-$root/build}/$game/$game
[ -x "$program" ] || { echo "start_storm: no program $program" >&2; exit 1; }

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir "$work/run"
if [ -n "$cut" ]; then
  mkdir "$work/run/media"
  for f in "$root"/media/*; do ln -s "$f" "$work/run/media/"; done
  rm "$work/run/media/$cut"
  head -c 10 "$root/media/$cut" >"$work/run/media/$cut"
else
  ln -s "$root/media" "$work/run/media"
fi

. "$root/scripts/lib.sh"

# One worker: its own X server, then its share of the starts; one line per crash in its log.
worker() {
  local id=$1 count=$2 xvfb_pid code
  start_xvfb start_storm "$work/xvfb$id.log"
  for _ in $(seq 1 "$count"); do
    code=0
    (cd "$work/run" && exec timeout -s TERM "$seconds" "$program") >/dev/null 2>"$work/err$id" || code=$?
    # 124: stopped by the timeout, as meant; 0: ended by itself (after its box, with --cut).
    if [ "$code" != 124 ] && [ "$code" != 0 ]; then
      echo "exit $code: $(tr '\n' ' ' <"$work/err$id" | cut -c1-300)" >>"$work/crashes$id"
    fi
  done
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
}

per=$(( (starts + jobs - 1) / jobs ))
for id in $(seq 1 "$jobs"); do worker "$id" "$per" & done
wait
total=$(( per * jobs ))
crashes=0
for log in "$work"/crashes*; do
  [ -e "$log" ] && crashes=$(( crashes + $(wc -l <"$log") ))
done
echo "start_storm: $game${cut:+ with $cut cut to 10 bytes}: $crashes crashes in $total starts ($jobs at a time)"
if [ "$crashes" -gt 0 ]; then
  cat "$work"/crashes* | sort | uniq -c | sort -rn | head -5
fi
