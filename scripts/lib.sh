# Shared by the scripts that run the games on a private X server; sourced, not run.

# Starts Xvfb on a display number it picks itself (written to a pipe) and exports DISPLAY; sets xvfb_pid.
#   start_xvfb WHO LOG   (WHO names the script in the error; LOG takes the server's output)
start_xvfb() {
  local display_fd display_number
  exec {display_fd}<> <(:)
  Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >"$2" 2>&1 &
  xvfb_pid=$!
  read -r -t 10 -u "$display_fd" display_number || { echo "$1: Xvfb did not start" >&2; exit 1; }
  exec {display_fd}>&-
  export DISPLAY=":$display_number"
}

# Starts openbox on $DISPLAY and waits until it manages the screen; sets wm_pid.
#   start_openbox LOG
start_openbox() {
  openbox --sm-disable >"$1" 2>&1 &
  wm_pid=$!
  # openbox owns the WM_S0 selection once it manages the screen.
  for _ in $(seq 1 200); do
    [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]] && break
    sleep 0.02
  done
}

# True when the build tree DIR has the target NAME.
#   build_has_target DIR NAME
build_has_target() {
  local targets
  # The list is read whole: a grep -q quitting at its first match would end cmake by SIGPIPE, which
  # pipefail reports as a failure.
  targets=$(cmake --build "$1" --target help) || return 1
  [[ $'\n'$targets == *$'\n'"$2:"* ]]
}

# For the EXIT trap: kills the processes still named (empty ids are skipped), reaps them, removes WORK.
#   end_all WORK PID...
end_all() {
  local work=$1 pid
  shift
  for pid in "$@"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}

# Starts a private PulseAudio daemon with one null sink "tk" (44.1 kHz stereo) on a socket in DIR
# and exports PULSE_SERVER; sets pulse_pid, empty when pulseaudio is not installed. With "listen",
# a listener asking for 5-ms blocks stays on the sink's monitor (pulse_keeper_pid): a null sink
# renders 2-s blocks ahead until some stream asks for less, and later streams would wait behind
# them; without it the sink runs at the latency its players ask for, as a desktop's would.
#   start_pulseaudio WHO DIR [listen]
start_pulseaudio() {
  pulse_pid=""
  pulse_keeper_pid=""
  command -v pulseaudio >/dev/null || return 0
  mkdir -p "$2"
  cat >"$2/default.pa" <<PA
load-module module-null-sink sink_name=tk rate=44100 channels=2 norewinds=1
set-default-sink tk
load-module module-native-protocol-unix auth-anonymous=1 socket=$2/native
PA
  HOME=$2 XDG_RUNTIME_DIR=$2 PULSE_RUNTIME_PATH=$2/runtime PULSE_STATE_PATH=$2/state \
    pulseaudio -n -F "$2/default.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no >"$2/log" 2>&1 &
  pulse_pid=$!
  export PULSE_SERVER=unix:$2/native
  for _ in $(seq 1 200); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.02
  done
  pactl info >/dev/null 2>&1 || { echo "$1: pulseaudio did not start" >&2; exit 1; }
  [ "${3:-}" = listen ] || return 0
  parec -d tk.monitor --latency-msec=5 >/dev/null 2>&1 &
  pulse_keeper_pid=$!
  for _ in $(seq 1 100); do
    [ "$(pactl list sinks | awk '$1 == "Latency:" { print ($2 < 50000) }')" = 1 ] && break
    sleep 0.05
  done
}

# Works the up key on $DISPLAY's focused window, held and let go in turns, so that a lander hovers;
# runs until it is killed (start it in the background).
hover_up() {
  while :; do
    xdotool keydown Up
    sleep 0.8
    xdotool keyup Up
    sleep 0.8
  done
}

# Busy loops that keep COUNT cores working (default: every core but one), so that a figure can be
# taken under load as well as on a quiet machine; sets load_pids. stop_load ends them.
#   start_load [COUNT]
start_load() {
  local count=${1:-$(( $(nproc) - 1 ))} i
  load_pids=()
  for (( i = 0; i < count; i++ )); do
    # Each ends by itself should the script be killed without its traps.
    ( while kill -0 $$ 2>/dev/null; do :; done ) &
    load_pids+=($!)
  done
}
stop_load() {
  local pid
  for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${load_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  load_pids=()
}
