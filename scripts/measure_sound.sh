#!/usr/bin/env bash
# What the sound costs, on a private sound server under a private Xvfb, as min / median / max over
# the runs: seabedlanding's CPU share while it plays (music, flying near the top) minus on its title,
# the same flight with no server to play to, and its sound thread's own share; gst-launch-1.0
# playbin of the same music01.mp3 on the same server; the server's share beside each; memory
# (Private_Dirty, RSS) and threads of seabedlanding while it plays and of spaceshipgame in its
# shipyard, each thread by name. TK_BIN_DIR names another build to measure (default: build/).
#   scripts/measure_sound.sh [--runs N] [seconds]
# The delay from a play to the sink's monitor is sound_bench's figure (build/bench/sound_bench).
set -euo pipefail

runs=3
if [ "${1:-}" = --runs ]; then
  runs=${2:?--runs needs a number}
  shift 2
fi
seconds=${1:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
bin_dir=${TK_BIN_DIR:-$root/build}
for game in seabedlanding spaceshipgame; do
  [ -x "$bin_dir/$game/$game" ] || { echo "measure_sound: no program $bin_dir/$game/$game" >&2; exit 1; }
done

. "$root/scripts/lib.sh"
work=$(mktemp -d)
xvfb_pid="" wm_pid="" pulse_pid="" pulse_keeper_pid="" game_pid="" keys_pid="" player_pid=""
trap 'end_all "$work" "$keys_pid" "$game_pid" "$player_pid" "$pulse_keeper_pid" "$pulse_pid" "$wm_pid" "$xvfb_pid"' EXIT
start_xvfb measure_sound "$work/xvfb.log"
start_openbox "$work/wm.log"
start_pulseaudio measure_sound "$work/pulse"
[ -n "$pulse_pid" ] || { echo "measure_sound: needs pulseaudio (scripts/setup.sh installs it)" >&2; exit 1; }

# CPU time in ns from the scheduler of every thread of a process, "name ns" a line.
thread_cpu() {
  local task
  for task in /proc/"$1"/task/*; do
    echo "$(tr ' ' '_' <"$task/comm" 2>/dev/null) $(cut -d' ' -f1 "$task/schedstat" 2>/dev/null)"
  done
}
cpu_ns() { thread_cpu "$1" | awk -v only="${2:-}" 'only == "" || $1 == only { s += $2 } END { printf "%d", s }'; }
# The shares of a process (whole, and its sound thread: "tk-sound") and of the server
# over $seconds, in % of one core.
sample() {
  local p0 s0 v0 p1 s1 v1
  p0=$(cpu_ns "$1") s0=$(cpu_ns "$1" tk-sound) v0=$(cpu_ns "$pulse_pid")
  sleep "$seconds"
  p1=$(cpu_ns "$1") s1=$(cpu_ns "$1" tk-sound) v1=$(cpu_ns "$pulse_pid")
  awk -v p=$((p1 - p0)) -v s=$((s1 - s0)) -v v=$((v1 - v0)) -v t="$seconds" \
    'BEGIN { printf "%.3f %.3f %.3f\n", p / t / 1e7, s / t / 1e7, v / t / 1e7 }'
}
memory() {
  echo "$(awk '$1 == "Private_Dirty:" { printf "%.1f", $2 / 1024 }' "/proc/$1/smaps_rollup")" \
    "$(awk '$1 == "VmRSS:" { printf "%.1f", $2 / 1024 }' "/proc/$1/status")" \
    "$(awk '$1 == "Threads:" { print $2 }' "/proc/$1/status")"
}
stop() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# Starts seabedlanding (env as given) and waits until its title has zoomed in; sets game_pid.
start_seabed() {
  env "$@" "$bin_dir/seabedlanding/seabedlanding" 2>"$work/seabed.err" &
  game_pid=$!
  window=$(xdotool search --sync --classname __TK_LANDER_WINDOW | head -1)
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  sleep 2
}
# Space starts the flight, and the up key keeps the ship near the top; sets keys_pid.
start_flight() {
  xdotool keydown space
  sleep 0.2
  xdotool keyup space
  hover_up >/dev/null 2>&1 &
  keys_pid=$!
  sleep 1
}
end_seabed() {
  stop "$keys_pid"
  keys_pid=""
  xdotool keyup Up 2>/dev/null || true
  stop "$game_pid"
  game_pid=""
}

cd "$root"
: >"$work/results"
for run in $(seq 1 "$runs"); do
  start_seabed
  echo "title $(sample "$game_pid")" >>"$work/results"
  start_flight
  echo "playing $(sample "$game_pid")" >>"$work/results"
  echo "seabed_memory $(memory "$game_pid")" >>"$work/results"
  thread_cpu "$game_pid" | awk '{ print $1 }' | sort | uniq -c | awk '{ printf "%s x%d ", $2, $1 }' >"$work/seabed_threads"
  end_seabed
  start_seabed PULSE_SERVER="unix:$work/nothing-listens-here"
  start_flight
  echo "silent $(sample "$game_pid")" >>"$work/results"
  end_seabed

  gst-launch-1.0 -q playbin uri="file://$root/media/music01.mp3" >/dev/null 2>&1 &
  player_pid=$!
  sleep 1
  echo "playbin $(sample "$player_pid")" >>"$work/results"
  stop "$player_pid"
  player_pid=""

  "$bin_dir/spaceshipgame/spaceshipgame" 2>"$work/spaceship.err" &
  game_pid=$!
  xdotool search --sync --classname __TK_SPACESHIP_WINDOW >/dev/null 2>&1 || true
  sleep 2
  echo "spaceship_memory $(memory "$game_pid")" >>"$work/results"
  thread_cpu "$game_pid" | awk '{ print $1 }' | sort | uniq -c | awk '{ printf "%s x%d ", $2, $1 }' >"$work/spaceship_threads"
  stop "$game_pid"
  game_pid=""
done

# min / median / max of column COL of the rows KEY
range() {
  awk -v key="$1" -v col="$2" '
    $1 == key { v[++n] = $col }
    END {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      printf "%s / %s / %s", v[1], n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2, v[n]
    }' "$work/results"
}
# The run-by-run figure "playing minus title" and its ratio to playbin's share in the same run.
awk '$1 == "title" { t[++a] = $2 } $1 == "playing" { p[++b] = $2 } $1 == "playbin" { g[++c] = $2 }
     $1 == "silent" { q[++d] = $2 }
     END {
       for (i = 1; i <= a; i++) {
         printf "cost %.3f\n", p[i] - t[i]
         printf "ratio %.2f\n", (p[i] - t[i]) / g[i]
         printf "heard %.3f\n", p[i] - q[i]
         printf "heard_ratio %.2f\n", (p[i] - q[i]) / g[i]
       }
     }' "$work/results" >>"$work/results"
echo "sound on a private PulseAudio server (null sink), $runs runs of $seconds s under Xvfb; min / median / max"
echo "seabedlanding on its title, % of a core:        $(range title 2)   (server $(range title 4))"
echo "seabedlanding playing, % of a core:             $(range playing 2)   (server $(range playing 4))"
echo "  its sound thread (tk-sound):                  $(range playing 3)"
echo "the sound's cost, playing minus title:          $(range cost 2)"
echo "gst-launch-1.0 playbin of music01.mp3:          $(range playbin 2)   (server $(range playbin 4))"
echo "the sound's cost / playbin's, run by run:       $(range ratio 2)   (target 1.2 at most)"
echo "seabedlanding flying with no server:            $(range silent 2)"
echo "the sound's cost, with a server minus without:  $(range heard 2), / playbin's: $(range heard_ratio 2)"
echo "seabedlanding playing: Private_Dirty MB         $(range seabed_memory 2), RSS MB $(range seabed_memory 3), threads $(range seabed_memory 4)"
echo "  threads: $(cat "$work/seabed_threads")"
echo "spaceshipgame shipyard: Private_Dirty MB        $(range spaceship_memory 2), RSS MB $(range spaceship_memory 3), threads $(range spaceship_memory 4)"
echo "  threads: $(cat "$work/spaceship_threads")"
