#!/usr/bin/env bash
# Runs one game under a private Xvfb and reports its CPU share, memory and start-up time.
#   scripts/measure_game.sh [--no-wm] [--cold] GAME [seconds]
# A player's desktop has a window manager, so openbox runs too unless --no-wm is given.
# The first GTK program on a display sets up GL once to pick its visuals and caches them on the
# root window; on a desktop some program has done so long before. So one short run of the game
# goes first, unless --cold asks for the very first start on a fresh display.
# The binary is $TK_BIN_DIR/GAME/GAME (default: build/ below the source tree); it runs in the source
# tree so that it finds media/.
set -euo pipefail

with_wm=1
cold=0
while [ $# -gt 0 ]; do
  case "$1" in
    --no-wm) with_wm=0; shift ;;
    --cold) cold=1; shift ;;
    *) break ;;
  esac
done
game=${1:?usage: measure_game.sh [--no-wm] GAME [seconds]}
seconds=${2:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
bin_dir=${TK_BIN_DIR:-$root/build}
program=$bin_dir/$game/$game
[ -x "$program" ] || { echo "measure_game: no program $program" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
game_pid=""
. "$root/scripts/lib.sh"
cleanup() { end_all "$work" "$game_pid" "$wm_pid" "$xvfb_pid"; }
trap cleanup EXIT

start_xvfb measure_game "$work/xvfb.log"
if [ "$with_wm" = 1 ]; then
  openbox --sm-disable >"$work/wm.log" 2>&1 &
  wm_pid=$!
  # openbox owns the WM_S0 selection once it manages the screen.
  for _ in $(seq 1 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.02
  done
fi

# Run time in ns from the scheduler, summed over the live threads: exact even for threads that run
# in bursts shorter than a clock tick, which the tick counts of /proc/PID/stat miss.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }
status_kb() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }
now_ms() { date +%s%3N; }

cd "$root"
if [ "$cold" = 0 ]; then
  TK_REPORT_FIRST_FRAME=1 "$program" 2>"$work/primer" &
  primer_pid=$!
  for _ in $(seq 1 500); do
    grep -q "first frame painted" "$work/primer" 2>/dev/null && break
    sleep 0.01
  done
  kill "$primer_pid" 2>/dev/null || true
  wait "$primer_pid" 2>/dev/null || true
fi
start_ms=$(now_ms)
TK_REPORT_FIRST_FRAME=1 "$program" 2>"$work/stderr" &
game_pid=$!

# Start-up is over once the first frame is on the screen; the steady share is taken after it.
for _ in $(seq 1 500); do
  grep -q "first frame painted" "$work/stderr" 2>/dev/null && break
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.01
done
sleep 1
kill -0 "$game_pid" 2>/dev/null || { echo "measure_game: $game ended early" >&2; cat "$work/stderr" >&2; exit 1; }
steady_ns0=$(cpu_ns "$game_pid")
steady_ms0=$(now_ms)
remaining=$(awk -v total="$seconds" -v used="$(( steady_ms0 - start_ms ))" 'BEGIN { r = total - used / 1000; print (r < 1 ? 1 : r) }')
sleep "$remaining"
end_ns=$(cpu_ns "$game_pid")
end_ms=$(now_ms)
rss_kb=$(status_kb "$game_pid" VmRSS)
hwm_kb=$(status_kb "$game_pid" VmHWM)
threads=$(status_kb "$game_pid" Threads)

share() { awk -v ns="$1" -v ms="$2" 'BEGIN { printf "%.2f", 100 * (ns / 1e9) / (ms / 1000) }'; }
first_frame=$(sed -n 's/^first frame painted after \([0-9-]*\) ms$/\1/p' "$work/stderr" | head -1)

wm_text="with openbox"
[ "$with_wm" = 1 ] || wm_text="without a window manager"
if [ "$cold" = 1 ]; then wm_text="$wm_text, cold display"; else wm_text="$wm_text, after one earlier run"; fi
echo "game:                 $game ($(( (end_ms - start_ms) / 1000 )) s under Xvfb $DISPLAY, $wm_text)"
echo "cpu, whole run:       $(share "$end_ns" $(( end_ms - start_ms )))% of one core"
echo "cpu, after start-up:  $(share $(( end_ns - steady_ns0 )) $(( end_ms - steady_ms0 )))% of one core"
echo "memory:               VmRSS $(( rss_kb / 1024 )) MB ($rss_kb kB), VmHWM $(( hwm_kb / 1024 )) MB ($hwm_kb kB)"
echo "threads:              $threads"
echo "first painted frame:  ${first_frame:-not reported} ms after the process started"
other=$(grep -v "^first frame painted" "$work/stderr" || true)
if [ -n "$other" ]; then
  echo "stderr of the game:"
  echo "$other" | sed 's/^/  /'
fi
