#!/usr/bin/env bash
# Runs one game several times under a private Xvfb and reports, as min / median / max over the runs:
# its CPU share and CPU per frame (whole process and by thread), memory, threads and the time from
# exec to the first painted frame; beside them the benchmark figures of its frame body and of one
# full-window copy (for landinggame also both after a tick period of idling, which a running game
# pays: its caches have gone to other work), and the target that the cost per frame is held to.
#   scripts/measure_game.sh [--no-wm] [--cold] [--runs N] [--play] GAME [seconds]
# A player's desktop has a window manager, so openbox runs too unless --no-wm is given.
# The first GTK program on a display sets up GL once to pick its visuals and caches them on the
# root window; on a desktop some program has done so long before. So one short run of the game
# goes first, unless --cold asks for the very first start on a fresh display (then every run is the
# first on its own fresh display).
# --play (seabedlanding, landinggame): presses Space, then works the up key so that the ship hovers
# near the top of the window, so that the figures are those of the flight rather than the title.
# The binary is $TK_BIN_DIR/GAME/GAME (default: build/ below the source tree), the benchmarks are in
# $TK_BIN_DIR/bench; the game runs in the source tree so that it finds media/.
set -euo pipefail

with_wm=1
cold=0
runs=5
play=0
while [ $# -gt 0 ]; do
  case "$1" in
    --no-wm) with_wm=0; shift ;;
    --cold) cold=1; shift ;;
    --runs) runs=${2:?--runs needs a number}; shift 2 ;;
    --play) play=1; shift ;;
    *) break ;;
  esac
done
game=${1:?usage: measure_game.sh [--no-wm] [--cold] [--runs N] [--play] GAME [seconds]}
seconds=${2:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
bin_dir=${TK_BIN_DIR:-$root/build}
program=$bin_dir/$game/$game
[ -x "$program" ] || { echo "measure_game: no program $program" >&2; exit 1; }

# Tick period, and the benchmark of the frame body on the screen that a run shows.
period_ms=0
body_bench=""
idle_bench=""  # the frame and its copy after a tick period of idling, as a running game has them
class_name=__TK_LANDER_WINDOW
case "$game" in
  landinggame)
    period_ms=40
    body_bench="lander_bench BM_LanderFrameFlyingKeysHeld"
    idle_bench="lander_bench BM_LanderFrameAfterPause/1/iterations:50/manual_time"
    ;;
  seabedlanding)
    period_ms=40
    body_bench="seabed_bench BM_FrameTitleSettled"
    [ "$play" = 1 ] && body_bench="seabed_bench BM_FramePlaying"
    ;;
  spaceshipgame) period_ms=80; body_bench="spaceship_bench BM_ShipyardIdle" ;;
esac
copy_bench="platform_bench BM_CopyWindow/0"
[ "$game" = spaceshipgame ] && copy_bench="platform_bench BM_CopyWindow/1"

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
game_pid=""
keys_pid=""
stop_display() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && wait "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
  wm_pid=""
  xvfb_pid=""
}
. "$root/scripts/lib.sh"
cleanup() {
  end_all "$work" "$keys_pid" "$game_pid" "$wm_pid" "$xvfb_pid"
}
trap cleanup EXIT

start_display() {
  start_xvfb measure_game "$work/xvfb.log"
  if [ "$with_wm" = 1 ]; then start_openbox "$work/wm.log"; fi
}

# Run time in ns from the scheduler, per thread: exact even for threads that run in bursts shorter
# than a clock tick, which the tick counts of /proc/PID/stat miss. One line per thread: tid name ns.
thread_ns() {
  local task
  for task in /proc/"$1"/task/*; do
    [ -r "$task/schedstat" ] || continue
    printf '%s %s %s\n' "${task##*/}" "$(tr ' ' '_' <"$task/comm" 2>/dev/null)" \
      "$(awk '{ print $1 }' "$task/schedstat" 2>/dev/null)"
  done
}
status_kb() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }
now_ms() { date +%s%3N; }
wait_first_frame() {
  for _ in $(seq 1 500); do
    grep -q "first frame painted" "$1" 2>/dev/null && return 0
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.01
  done
  return 1
}

# Space starts the flight; then the up key is held and released in turns of 0.8 s (20 frames each
# way), which keeps the speed between -4.5 and +4.5 and the ship between about y = 45 and y = 70.
work_keys() {
  local window
  window=$(xdotool search --sync --classname "$1" | head -1)
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  # Held over a few frames: a frame sees only the keys held while it runs.
  xdotool keydown space
  sleep 0.2
  xdotool keyup space
  sleep 0.2
  while :; do
    xdotool keydown Up
    sleep 0.8
    xdotool keyup Up
    sleep 0.8
  done
}

cd "$root"
[ "$cold" = 1 ] || start_display
if [ "$cold" = 0 ]; then
  TK_REPORT_FIRST_FRAME=1 "$program" 2>"$work/primer" &
  primer_pid=$!
  wait_first_frame "$work/primer" "$primer_pid" || true
  kill "$primer_pid" 2>/dev/null || true
  wait "$primer_pid" 2>/dev/null || true
fi

: >"$work/results"
for run in $(seq 1 "$runs"); do
  [ "$cold" = 1 ] && start_display
  # The time of the exec itself: the subshell takes it and becomes the game.
  (
    echo "$EPOCHREALTIME" >"$work/exec_time"
    TK_REPORT_FIRST_FRAME=1 exec "$program"
  ) 2>"$work/stderr" &
  game_pid=$!
  start_ms=$(now_ms)
  # Start-up is over once the first frame is on the screen; the steady share is taken after it.
  wait_first_frame "$work/stderr" "$game_pid" || true
  if [ "$play" = 1 ]; then
    work_keys "$class_name" >/dev/null 2>&1 &
    keys_pid=$!
  fi
  sleep 1
  kill -0 "$game_pid" 2>/dev/null || { echo "measure_game: $game ended early" >&2; cat "$work/stderr" >&2; exit 1; }
  thread_ns "$game_pid" >"$work/threads0"
  steady_ms0=$(now_ms)
  remaining=$(awk -v total="$seconds" -v used="$(( steady_ms0 - start_ms ))" 'BEGIN { r = total - used / 1000; print (r < 1 ? 1 : r) }')
  sleep "$remaining"
  thread_ns "$game_pid" >"$work/threads1"
  end_ms=$(now_ms)
  rss_kb=$(status_kb "$game_pid" VmRSS)
  threads=$(status_kb "$game_pid" Threads)
  if [ -n "$keys_pid" ]; then
    kill "$keys_pid" 2>/dev/null || true
    wait "$keys_pid" 2>/dev/null || true
    keys_pid=""
    xdotool keyup Up 2>/dev/null || true
  fi
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=""

  exec_time=$(cat "$work/exec_time")
  painted_at=$(sed -n 's/^first frame painted after [0-9-]* ms, at \([0-9.]*\) s$/\1/p' "$work/stderr" | head -1)
  first_ms=$(awk -v a="$exec_time" -v b="${painted_at:-}" 'BEGIN { if (b == "") print "nan"; else printf "%.1f", (b - a) * 1000 }')
  # Threads are told apart by name: the window thread carries the program's name, the timer queue's
  # threads their own; a thread that started during the interval counts from 0.
  awk -v ms=$(( end_ms - steady_ms0 )) -v period="$period_ms" -v game="$game" -v rss="$rss_kb" \
      -v threads="$threads" -v first="$first_ms" '
    FNR == NR { before[$1] = $3; next }
    {
      used = $3 - before[$1]
      total += used
      group = $2 == substr(game, 1, 15) ? "window" : ($2 ~ /^tk-timer/ ? "timer" : "other")
      part[group] += used
    }
    END {
      frames = period > 0 ? ms / period : 0
      per = frames > 0 ? 1 / frames / 1000 : 0
      printf "share %.3f\n", 100 * total / 1e9 / (ms / 1000)
      printf "frame %.1f\n", total * per
      printf "window %.1f\n", part["window"] * per
      printf "timer %.1f\n", part["timer"] * per
      printf "other %.1f\n", part["other"] * per
      printf "rss %.1f\n", rss / 1024
      printf "threads %d\n", threads
      printf "first %s\n", first
    }' "$work/threads0" "$work/threads1" | sed "s/^/$run /" >>"$work/results"
  other=$(grep -v "^first frame painted" "$work/stderr" || true)
  [ -n "$other" ] && echo "$other" | sort -u >"$work/other_stderr"
  [ "$cold" = 1 ] && stop_display
done

# One benchmark's CPU time in µs.
bench_us() {
  local binary=$bin_dir/bench/$1 name=$2
  [ -x "$binary" ] || { echo "n/a"; return; }
  "$binary" --benchmark_filter="^$name\$" --benchmark_min_time=0.3 --benchmark_format=csv 2>/dev/null |
    awk -F, -v name="\"$name\"" '$1 == name { printf "%.1f", ($4 + 0) / ($5 == "us" ? 1 : ($5 == "ns" ? 1000 : 0.001)) }'
}
# One benchmark's own timing in µs (real time, which a manually timed benchmark sets).
bench_real_us() {
  local binary=$bin_dir/bench/$1 name=$2
  [ -x "$binary" ] || { echo "n/a"; return; }
  "$binary" --benchmark_filter="^${name%%/iterations*}" --benchmark_format=csv 2>/dev/null |
    awk -F, -v name="\"$name\"" '$1 == name { printf "%.1f", ($3 + 0) / ($5 == "us" ? 1 : ($5 == "ns" ? 1000 : 0.001)) }'
}
body_us=n/a
[ -n "$body_bench" ] && body_us=$(bench_us $body_bench)
copy_us=$(bench_us $copy_bench)
idle_us=""
[ -n "$idle_bench" ] && idle_us=$(bench_real_us $idle_bench)

wm_text="with openbox"
[ "$with_wm" = 1 ] || wm_text="without a window manager"
if [ "$cold" = 1 ]; then wm_text="$wm_text, each on a cold display"; else wm_text="$wm_text, after one earlier run"; fi
screen="start screen"
[ "$play" = 1 ] && screen="flying"
echo "game:                    $game, $runs runs of $seconds s under Xvfb, $wm_text; $screen"
echo "                         min / median / max"
row() {
  awk -v key="$1" -v label="$2" '
    $2 == key { v[++n] = $3 }
    END {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      median = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
      printf "%-24s %s / %s / %s\n", label, v[1], median, v[n]
    }' "$work/results"
}
row share "cpu after start-up, %:"
if [ "$period_ms" -gt 0 ]; then
  row frame "cpu per frame, µs:"
  row window "  window thread, µs:"
  row timer "  timer threads, µs:"
  row other "  other threads, µs:"
fi
row rss "resident memory, MB:"
row threads "threads:"
row first "exec to first frame, ms:"
if [ "$period_ms" -gt 0 ]; then
  echo "frame body (bench):      ${body_us} µs (${body_bench:-none})"
  echo "one window copy (bench): ${copy_us} µs ($copy_bench)"
  [ -n "$idle_us" ] && echo "after idling (bench):    ${idle_us} µs (${idle_bench})"
  awk -v b="$body_us" -v c="$copy_us" 'BEGIN { if (b + 0 > 0 && c + 0 > 0) printf "target per frame:        under %.0f µs, 3 x (body + copy)\n", 3 * (b + c) }'
fi
if [ -s "$work/other_stderr" ]; then
  echo "stderr of the game:"
  sed 's/^/  /' "$work/other_stderr"
fi
