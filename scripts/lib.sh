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
