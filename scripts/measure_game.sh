#!/usr/bin/env bash
# Runs one game several times under a private Xvfb and reports, as min / median / max over the runs:
# its CPU share and CPU per frame (whole process and by thread, and with the X server's run time in
# the same interval, which draws what the game sends), memory, threads and the time from exec to the
# first painted frame; beside them the benchmark figures of its frame body and of one full-window copy
# (for landinggame also both after a tick period of idling, which a running game pays: its caches have
# gone to other work), and the target that the cost per frame is held to.
#   scripts/measure_game.sh [--no-wm] [--cold] [--runs N] [--play | --ended] [--load [N]] [--peer NAME] GAME [seconds]
# A player's desktop has a window manager, so openbox runs too unless --no-wm is given.
# The first GTK program on a display sets up GL once to pick its visuals and caches them on the
# root window; on a desktop some program has done so long before. So one short run of the game
# goes first, unless --cold asks for the very first start on a fresh display (then every run is the
# first on its own fresh display).
# --play: seabedlanding and landinggame get Space, then the up key in turns so that the ship hovers
# near the top of the window; spaceshipgame gets a gun dragged onto the ship and its launch button
# pressed. The figures are then those of the flight or the battle rather than the start screen.
# --ended: the landers fall without a key (seabedlanding after Space) and crash; the figures are
# those of the screen after the crash, taken from 3 s after the first frame.
# --load [N]: N busy loops (default: every core but one) run through the whole measurement, so that
# the figures are those of a busy machine.
# --peer NAME (moon-lander or xgalaga, from Debian): a game of another project that runs alternating
# with ours (game, peer, game, peer...) under the same display, window manager and seconds, while it is
# played; its CPU share with the X server's, and the ratio of ours to it per pair, come beside ours.
# The binary is $TK_BIN_DIR/GAME/GAME (default: build/ below the source tree), the benchmarks are in
# $TK_BIN_DIR/bench; the game runs in the source tree so that it finds media/.
set -euo pipefail

with_wm=1
cold=0
runs=5
play=0
ended=0
load=""
peer=""
while [ $# -gt 0 ]; do
  case "$1" in
    --no-wm) with_wm=0; shift ;;
    --cold) cold=1; shift ;;
    --runs) runs=${2:?--runs needs a number}; shift 2 ;;
    --play) play=1; shift ;;
    --ended) ended=1; shift ;;
    --load)
      load=$(( $(nproc) - 1 ))
      shift
      if [[ ${1:-} =~ ^[0-9]+$ ]]; then load=$1; shift; fi
      ;;
    --peer) peer=${2:?--peer needs moon-lander or xgalaga}; shift 2 ;;
    *) break ;;
  esac
done
game=${1:?usage: measure_game.sh [--no-wm] [--cold] [--runs N] [--play | --ended] [--load [N]] [--peer NAME] GAME [seconds]}
seconds=${2:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
bin_dir=${TK_BIN_DIR:-$root/build}
program=$bin_dir/$game/$game
[ -x "$program" ] || { echo "measure_game: no program $program" >&2; exit 1; }

# Tick period, and the benchmark of the frame body on the screen that a run shows.
period_ms=0
body_bench=""
idle_bench=""  # the frame and its copy after a tick period of idling, as a running game has them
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
  spaceshipgame)
    period_ms=80
    body_bench="spaceship_bench BM_ShipyardIdle"
    [ "$play" = 1 ] && body_bench="spaceship_bench BM_BattleFrame"
    ;;
esac
copy_bench="platform_bench BM_CopyWindow/0"
[ "$game" = spaceshipgame ] && copy_bench="platform_bench BM_CopyWindow/1"

# The peer, its window's class and whether it is played from the keyboard as ours are.
peer_command=()
peer_class=""
case "$peer" in
  "") ;;
  moon-lander) peer_command=(/usr/games/moon-lander); peer_class=moon-lander ;;
  xgalaga) peer_command=(/usr/games/xgalaga -window -nosound); peer_class=XGalaga ;;
  *) echo "measure_game: unknown peer '$peer' (moon-lander, xgalaga)" >&2; exit 2 ;;
esac
if [ -n "$peer" ] && [ ! -x "${peer_command[0]}" ]; then
  echo "measure_game: no $peer; scripts/setup.sh installs it" >&2
  exit 1
fi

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
# The frames a program shows, counted from outside: a small RECORD client of the X server, built
# here (libX11 and libXtst are build packages of ours). Without it the rate goes unsaid.
frames_tool=$work/frames
cc -O1 -x c -o "$frames_tool" - -lX11 -lXtst 2>/dev/null <<'EOF' || frames_tool=""
// Prints one line, "client server-ms", for each burst of drawing requests a client of the display
// sends (more than 8 ms after its previous one), through the RECORD extension, until it is killed.
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <stdio.h>

enum { Clients = 64 };
static unsigned long client[Clients], last[Clients];

static void Got(XPointer unused, XRecordInterceptData* data) {
  (void)unused;
  if (data->category == XRecordFromClient) {
    int i = 0;
    while (i < Clients - 1 && client[i] && client[i] != data->id_base) i++;
    if (client[i] != data->id_base || data->server_time - last[i] > 8) {
      printf("%lx %lu\n", data->id_base, data->server_time);
      fflush(stdout);
    }
    client[i] = data->id_base;
    last[i] = data->server_time;
  }
  XRecordFreeData(data);
}

int main(void) {
  Display* control = XOpenDisplay(NULL);
  Display* data = XOpenDisplay(NULL);
  if (!control || !data) return 1;
  XRecordClientSpec all = XRecordAllClients;
  XRecordRange* range = XRecordAllocRange();
  if (!range) return 1;
  range->core_requests.first = X_CopyArea;
  range->core_requests.last = X_PutImage;
  int major = 0, event = 0, error = 0;
  if (XQueryExtension(control, "MIT-SHM", &major, &event, &error)) {
    range->ext_requests.ext_major.first = range->ext_requests.ext_major.last = (unsigned char)major;
    range->ext_requests.ext_minor.first = range->ext_requests.ext_minor.last = 3;  // ShmPutImage
  }
  XRecordContext context = XRecordCreateContext(control, XRecordFromServerTime, &all, 1, &range, 1);
  if (!context) return 1;
  XSync(control, False);
  return XRecordEnableContext(data, context, Got, NULL) ? 0 : 1;
}
EOF
load_pids=()
cleanup() {
  stop_load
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
# Memory written by the process alone (heap, its own pixels, changed pages of its libraries), kB.
private_dirty_kb() { awk '$1 == "Private_Dirty:" { print $2 }' "/proc/$1/smaps_rollup" 2>/dev/null || echo 0; }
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
  # Held over a few frames: a frame sees only the keys held while it runs.
  xdotool keydown space
  sleep 0.2
  xdotool keyup space
  sleep 0.2
  hover_up
}
focus() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"; }
# The window that xdotool finds with the search words given, once it is on the screen, while PID
# lives (10 s at most).
#   wait_window PID WORDS...
wait_window() {
  local pid=$1 window
  shift
  for _ in $(seq 1 500); do
    window=$(xdotool search --onlyvisible "$@" 2>/dev/null | tail -1 || true)
    [ -n "$window" ] && { echo "$window"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.02
  done
  return 1
}
# Waits until the window shows more than one colour: the first frame of a program that cannot tell it.
wait_content() {
  for _ in $(seq 1 100); do
    [ "$(import -window "$1" png:- 2>/dev/null | convert - -format %k info: 2>/dev/null || echo 0)" -gt 1 ] && return 0
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}
# Width and height of a window, as "W H".
# Without an id xwininfo would wait for a click.
window_size() { [ -n "$1" ] || { echo "0 0"; return 0; }; xwininfo -id "$1" | awk '$1 == "Width:" { w = $2 } $1 == "Height:" { h = $2 } END { print w + 0, h + 0 }'; }
# The shipyard's panel outline is yellow at the launch button; the battle has no panel.
shows_shipyard() {
  import -window "$1" -crop 1x1+650+425 -depth 8 txt:- 2>/dev/null |
    awk -F'[(),]' 'NR == 2 { exit !($3 > 230 && $4 > 230 && $5 < 40) } END { if (NR < 2) exit 1 }'
}
# A gun from the palette dragged onto the port gun deck, then the launch button; returns once the
# shipyard is gone (10 s at most). One gun holds the shipped waves off for more than a minute.
launch_battle() {
  local window=$1 step
  focus "$window"
  xdotool mousemove --window "$window" 144 178 mousedown 1
  for step in 1 2 3 4; do
    xdotool mousemove --window "$window" $(( 144 + step * 86 )) $(( 178 + step * 14 ))
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 0.2
  xdotool mousemove --window "$window" 650 425 click 1
  for _ in $(seq 1 100); do
    shows_shipyard "$window" || return 0
    sleep 0.1
  done
  return 1
}
# The peers while they are played. moon-lander reads the keys' state once a frame, so each key is
# held over a few frames: Return starts a round from the title and again after a crash; the up key
# held 0.55 s and released 0.45 s keeps the ship in the air and in sight for about 9 s. xgalaga:
# k starts a game with the keyboard (again after a game over), Space held fires, and the ship goes
# left and right in turns of a second.
play_peer() {
  focus "$1"
  case "$peer" in
    moon-lander)
      while :; do
        xdotool keydown Return
        sleep 0.1
        xdotool keyup Return
        xdotool keydown Up
        sleep 0.55
        xdotool keyup Up
        sleep 0.45
      done
      ;;
    xgalaga)
      xdotool key k
      sleep 0.2
      xdotool keydown space
      while :; do
        xdotool keydown Left
        sleep 1
        xdotool keyup Left
        xdotool keydown Right
        sleep 1
        xdotool keyup Right
        xdotool key k
      done
      ;;
  esac
}
# Waits until a program shows 16 frames a second or more (in half a second, 10 s at most): its play
# has begun. Counted before the interval, as recording costs the server.
wait_playing() {
  [ -n "$frames_tool" ] || { sleep 1; return 0; }
  for _ in $(seq 1 20); do
    timeout 0.5 "$frames_tool" >"$work/bursts" 2>/dev/null || true
    [ "$(awk '{ n[$1]++ } END { for (c in n) if (n[c] > best) best = n[c]; print best + 0 }' "$work/bursts")" -ge 8 ] && return 0
    kill -0 "$1" 2>/dev/null || return 1
  done
  return 1
}
release_keys() {
  local key
  for key in Up space Return Left Right; do xdotool keyup "$key" 2>/dev/null || true; done
}

cd "$root"
# The pages of a program just linked stay dirty in the page cache until they are written back, and
# until then its mappings count them as its own private dirty memory.
sync
[ "$cold" = 1 ] || start_display
if [ "$cold" = 0 ]; then
  TK_REPORT_FIRST_FRAME=1 "$program" 2>"$work/primer" &
  primer_pid=$!
  wait_first_frame "$work/primer" "$primer_pid" || true
  kill "$primer_pid" 2>/dev/null || true
  wait "$primer_pid" 2>/dev/null || true
fi
# moon-lander ends when it cannot open a sound device; where there is none it gets SDL's silent one,
# as ours then play silently.
peer_env=(HOME="$work/peer_home")
ls /dev/snd/pcm*p >/dev/null 2>&1 || peer_env+=(SDL_AUDIODRIVER=dummy)
mkdir -p "$work/peer_home"

# One run of the game (WHO = game) or of the peer, from its exec to its end, on the display that is
# up; appends "RUN KEY VALUE" lines to $work/results or $work/peer_results.
measure_once() {
  local who=$1 run=$2 window="" out=$work/results label=$game
  [ "$who" = peer ] && out=$work/peer_results label=$peer
  # The time of the exec itself: the subshell takes it and becomes the program.
  if [ "$who" = game ]; then
    (
      echo "$EPOCHREALTIME" >"$work/exec_time"
      TK_REPORT_FIRST_FRAME=1 exec "$program"
    ) 2>"$work/stderr" &
  else
    (cd "$work/peer_home" && exec env "${peer_env[@]}" "${peer_command[@]}") >"$work/peer_output" 2>&1 &
  fi
  game_pid=$!
  start_ms=$(now_ms)
  # Start-up is over once the first frame is on the screen; the steady share is taken after it.
  if [ "$who" = game ]; then
    wait_first_frame "$work/stderr" "$game_pid" || true
    window=$(wait_window "$game_pid" --pid "$game_pid" || true)
    if [ "$play" = 1 ] && [ "$game" = spaceshipgame ]; then
      launch_battle "$window" >/dev/null 2>&1 || echo "measure_game: run $run: the battle did not start" >&2
    elif [ "$play" = 1 ]; then
      (focus "$window"; work_keys) >/dev/null 2>&1 &
      keys_pid=$!
    elif [ "$ended" = 1 ] && [ "$game" = seabedlanding ]; then
      (focus "$window"; xdotool keydown space; sleep 0.2; xdotool keyup space) >/dev/null 2>&1
    fi
  else
    # The peers name no process on their windows.
    window=$(wait_window "$game_pid" --classname "$peer_class" || true)
    [ -n "$window" ] || echo "measure_game: run $run: no window of $peer" >&2
    [ -n "$window" ] && { wait_content "$window" "$game_pid" || true; }
    play_peer "$window" >/dev/null 2>&1 &
    keys_pid=$!
    # moon-lander's round opens with seconds of still text, at a few per cent of its cost in flight.
    wait_playing "$game_pid" || echo "measure_game: run $run: $peer shows no frames" >&2
  fi
  [ "$who" = game ] && sleep 1
  # A crash comes 1.7 s after the flight starts.
  [ "$who" = game ] && [ "$ended" = 1 ] && sleep 2
  kill -0 "$game_pid" 2>/dev/null || {
    echo "measure_game: $label ended early" >&2
    cat "$work/stderr" "$work/peer_output" >&2 2>/dev/null
    exit 1
  }
  size=$(window_size "$window" 2>/dev/null || echo "0 0")
  thread_ns "$game_pid" >"$work/threads0"
  thread_ns "$xvfb_pid" >"$work/x0"
  steady_ms0=$(now_ms)
  remaining=$(awk -v total="$seconds" -v used="$(( steady_ms0 - start_ms ))" 'BEGIN { r = total - used / 1000; print (r < 1 ? 1 : r) }')
  # Private memory 5 s after the exec, when start-up is long over; later if the interval starts later.
  to_five=$(awk -v used="$(( $(now_ms) - start_ms ))" -v r="$remaining" 'BEGIN { t = 5 - used / 1000; if (t < 0) t = 0; if (t > r) t = r; print t }')
  sleep "$to_five"
  private_kb=$(private_dirty_kb "$game_pid")
  sleep "$(awk -v r="$remaining" -v t="$to_five" 'BEGIN { print r - t }')"
  thread_ns "$game_pid" >"$work/threads1"
  thread_ns "$xvfb_pid" >"$work/x1"
  end_ms=$(now_ms)
  rss_kb=$(status_kb "$game_pid" VmRSS)
  threads=$(status_kb "$game_pid" Threads)
  # The frame rate in 2 s after the interval, so that recording costs the server nothing within it:
  # the bursts of the busiest client, which is the program's drawing connection.
  fps=nan
  if [ -n "$frames_tool" ]; then
    timeout 2 "$frames_tool" >"$work/bursts" 2>/dev/null || true
    fps=$(awk '{ n[$1]++; if (!($1 in t0)) t0[$1] = $2; t1[$1] = $2 }
      END { for (c in n) if (n[c] > best) { best = n[c]; span = t1[c] - t0[c] }
            if (best > 1 && span > 0) printf "%.1f", (best - 1) / span * 1000; else print 0 }' "$work/bursts")
  fi
  if [ -n "$keys_pid" ]; then
    kill "$keys_pid" 2>/dev/null || true
    wait "$keys_pid" 2>/dev/null || true
    keys_pid=""
    release_keys
  fi
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=""

  first_ms=nan
  if [ "$who" = game ]; then
    exec_time=$(cat "$work/exec_time")
    painted_at=$(sed -n 's/^first frame painted after [0-9-]* ms, at \([0-9.]*\) s$/\1/p' "$work/stderr" | head -1)
    first_ms=$(awk -v a="$exec_time" -v b="${painted_at:-}" 'BEGIN { if (b == "") print "nan"; else printf "%.1f", (b - a) * 1000 }')
  fi
  # Threads are told apart by name: the window thread carries the program's name, the timer queue's
  # threads their own; a thread that started during the interval counts from 0. The X server's run
  # time in the same interval is its work for this program: nothing else draws meanwhile.
  awk -v ms=$(( end_ms - steady_ms0 )) -v period="$period_ms" -v game="$game" -v rss="$rss_kb" \
      -v threads="$threads" -v first="$first_ms" -v size="$size" -v fps="$fps" -v private="$private_kb" '
    FILENAME == ARGV[1] { before[$1] = $3; next }
    FILENAME == ARGV[3] { xbefore[$1] = $3; next }
    FILENAME == ARGV[4] { xtotal += $3 - xbefore[$1]; next }
    {
      used = $3 - before[$1]
      total += used
      group = $2 == substr(game, 1, 15) ? "window" : ($2 ~ /^tk-timer/ ? "timer" : "other")
      part[group] += used
    }
    END {
      frames = period > 0 ? ms / period : 0
      per = frames > 0 ? 1 / frames / 1000 : 0
      split(size, wh, " ")
      printf "share %.3f\n", 100 * total / 1e9 / (ms / 1000)
      printf "xshare %.3f\n", 100 * xtotal / 1e9 / (ms / 1000)
      printf "both %.3f\n", 100 * (total + xtotal) / 1e9 / (ms / 1000)
      printf "frame %.1f\n", total * per
      printf "framex %.1f\n", (total + xtotal) * per
      printf "xframe %.1f\n", xtotal * per
      printf "window %.1f\n", part["window"] * per
      printf "timer %.1f\n", part["timer"] * per
      printf "other %.1f\n", part["other"] * per
      printf "rss %.1f\n", rss / 1024
      printf "private %.1f\n", private / 1024
      printf "threads %d\n", threads
      printf "first %s\n", first
      printf "pixels %d\n", wh[1] * wh[2]
      printf "fps %s\n", fps
      # Game and X server per million pixels shown, from the frames counted after the interval.
      if (fps + 0 > 0 && wh[1] * wh[2] > 0) printf "permp %.0f\n", (total + xtotal) / 1000 / (ms / 1000) / (fps * wh[1] * wh[2] / 1e6)
      printf "size %dx%d\n", wh[1], wh[2]
    }' "$work/threads0" "$work/threads1" "$work/x0" "$work/x1" | sed "s/^/$run /" >>"$out"
  if [ "$who" = game ]; then
    other=$(grep -v "^first frame painted" "$work/stderr" || true)
    [ -n "$other" ] && echo "$other" | sort -u >"$work/other_stderr"
  fi
  return 0
}

: >"$work/results"
: >"$work/peer_results"
[ -n "$load" ] && start_load "$load"
for run in $(seq 1 "$runs"); do
  [ "$cold" = 1 ] && start_display
  measure_once game "$run"
  [ "$cold" = 1 ] && stop_display
  if [ -n "$peer" ]; then
    [ "$cold" = 1 ] && start_display
    measure_once peer "$run"
    [ "$cold" = 1 ] && stop_display
  fi
done
stop_load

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
[ "$ended" = 1 ] && screen="after the crash"
[ -n "$load" ] && wm_text="$wm_text, $load cores kept busy"
[ "$play" = 1 ] && [ "$game" = spaceshipgame ] && screen="battle"
# A label in a column of its own, then the text; counted in characters, as µ takes two bytes.
line() { printf '%s%*s%s\n' "$1" $(( 35 - ${#1} )) "" "$2"; }
line "game:" "$game, $runs runs of $seconds s under Xvfb, $wm_text; $screen"
line "" "min / median / max"
# row KEY LABEL [FILE]: min / median / max of one figure over the runs.
row() {
  line "$2" "$(awk -v key="$1" '
    $2 == key { v[++n] = $3 }
    END {
      if (n == 0) { printf "n/a"; exit }
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      median = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
      printf "%s / %s / %s", v[1], median, v[n]
    }' "${3:-$work/results}")"
}
# The window's size as the last run saw it, and its pixels.
size_line() {
  line "$1" "$(awk '$2 == "size" { size = $3 } $2 == "pixels" { pixels = $3 } END { printf "%s = %d", size, pixels }' "$2")"
}
row share "cpu after start-up, %:"
row xshare "  x server, %:"
row both "  game and x server, %:"
if [ "$period_ms" -gt 0 ]; then
  row frame "cpu per frame, µs:"
  row window "  window thread, µs:"
  row timer "  timer threads, µs:"
  row other "  other threads, µs:"
  row framex "cpu per frame with X server, µs:"
  row xframe "  x server, µs:"
fi
row rss "resident memory, MB:"
row private "private dirty after 5 s, MB:"
row threads "threads:"
row first "exec to first frame, ms:"
size_line "window, pixels per frame:" "$work/results"
if [ -n "$frames_tool" ]; then
  row fps "frames shown per second:"
  row permp "with X server per megapixel, µs:"
fi
if [ "$period_ms" -gt 0 ]; then
  line "frame body (bench):" "${body_us} µs (${body_bench:-none})"
  line "one window copy (bench):" "${copy_us} µs ($copy_bench)"
  [ -n "$idle_us" ] && line "after idling (bench):" "${idle_us} µs (${idle_bench})"
  target=$(awk -v b="$body_us" -v c="$copy_us" 'BEGIN { if (b + 0 > 0 && c + 0 > 0) printf "under %.0f µs, 3 x (body + copy)", 3 * (b + c) }')
  [ -n "$target" ] && line "target per frame:" "$target"
fi
if [ -n "$peer" ]; then
  line "peer:" "$peer, $runs runs, each after one of the game's, played"
  row share "peer cpu, %:" "$work/peer_results"
  row xshare "  x server, %:" "$work/peer_results"
  row both "  peer and x server, %:" "$work/peer_results"
  size_line "peer window, pixels per frame:" "$work/peer_results"
  if [ -n "$frames_tool" ]; then
    row fps "peer frames shown per second:" "$work/peer_results"
    row permp "peer with X per megapixel, µs:" "$work/peer_results"
    awk 'FILENAME == ARGV[1] && $2 == "permp" { g[$1] = $3 } FILENAME == ARGV[2] && $2 == "permp" { p[$1] = $3 }
      END { for (r in g) if (p[r] > 0) printf "%s ratio %.3f\n", r, g[r] / p[r] }' "$work/results" "$work/peer_results" >"$work/mp_pairs"
  fi
  # Each run of the game against the peer's run that followed it, both with their X server's share.
  awk 'FILENAME == ARGV[1] && $2 == "both" { g[$1] = $3 } FILENAME == ARGV[2] && $2 == "both" { p[$1] = $3 }
    END { for (r in g) if (p[r] > 0) printf "%s ratio %.3f\n", r, g[r] / p[r] }' "$work/results" "$work/peer_results" >"$work/pairs"
  row ratio "game / peer, with X servers:" "$work/pairs"
  awk 'FILENAME == ARGV[1] && $2 == "share" { g[$1] = $3 } FILENAME == ARGV[2] && $2 == "share" { p[$1] = $3 }
    END { for (r in g) if (p[r] > 0) printf "%s ratio %.3f\n", r, g[r] / p[r] }' "$work/results" "$work/peer_results" >"$work/cpu_pairs"
  row ratio "  cpu alone:" "$work/cpu_pairs"
  [ -s "$work/mp_pairs" ] && row ratio "  per megapixel shown:" "$work/mp_pairs"
fi
if [ -s "$work/other_stderr" ]; then
  echo "stderr of the game:"
  sed 's/^/  /' "$work/other_stderr"
fi
