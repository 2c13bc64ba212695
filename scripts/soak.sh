#!/usr/bin/env bash
# Plays one game for a long time with random input under a private Xvfb and prints, once a
# minute, its resident memory, open file descriptors and threads: a leak shows as steady growth.
#   scripts/soak.sh [--no-wm] [--seed N] [--every SECONDS] GAME MINUTES
# GAME is seabedlanding or spaceshipgame. Not part of CI: it runs as long as it is told.
# The binary is $TK_BIN_DIR/GAME/GAME (default: build/ below the source tree); it runs in the source
# tree so that it finds media/. Exit status 1 if the game ends before the time is up.
set -euo pipefail

with_wm=1
seed=$$
every=60
while [ $# -gt 0 ]; do
  case "$1" in
    --no-wm) with_wm=0; shift ;;
    --seed) seed=$2; shift 2 ;;
    --every) every=$2; shift 2 ;;
    *) break ;;
  esac
done
usage="usage: soak.sh [--no-wm] [--seed N] [--every SECONDS] GAME MINUTES"
game=${1:?$usage}
minutes=${2:?$usage}
case "$game" in
  seabedlanding|spaceshipgame) ;;
  *) echo "soak: no random player for '$game' (seabedlanding, spaceshipgame)" >&2; exit 2 ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
bin_dir=${TK_BIN_DIR:-$root/build}
program=$bin_dir/$game/$game
[ -x "$program" ] || { echo "soak: no program $program" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
game_pid=""
# shellcheck source=scripts/lib.sh
. "$root/scripts/lib.sh"
trap 'end_all "$work" "$game_pid" "$wm_pid" "$xvfb_pid"' EXIT

start_xvfb soak "$work/xvfb.log"
if [ "$with_wm" = 1 ]; then start_openbox "$work/wm.log"; fi

cd "$root"
"$program" >"$work/stdout" 2>"$work/stderr" &
game_pid=$!
window=""
for _ in $(seq 1 500); do
  window=$(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.02
done
[ -n "$window" ] || { echo "soak: $game showed no window" >&2; cat "$work/stderr" >&2; exit 1; }
xdotool windowfocus --sync "$window" 2>/dev/null || true

status_kb() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }
report() {
  local elapsed=$1
  printf '%6s s  rss %7s kB  hwm %7s kB  fds %4s  threads %3s\n' "$elapsed" \
    "$(status_kb "$game_pid" VmRSS)" "$(status_kb "$game_pid" VmHWM)" \
    "$(ls /proc/"$game_pid"/fd | wc -l)" "$(status_kb "$game_pid" Threads)"
}

# Bash's generator, seeded, so that a run can be repeated.
RANDOM=$seed
pick() { echo $(( RANDOM % $1 )); }
keys=(Left Right Up Up)  # thrust more often, so that some flights land

# One burst of play, a second or two: the keys a player would use on the screen the game shows.
play_seabedlanding() {
  # Held past a frame or two: the game looks at the keys once a frame.
  xdotool keydown space sleep 0.1 keyup space
  local key
  for _ in 1 2 3 4; do
    key=${keys[$(pick 4)]}
    xdotool keydown "$key"
    sleep "0.$(( 1 + $(pick 4) ))"
    xdotool keyup "$key"
  done
}

# The shipyard: drag a part from the palette onto the ship, then launch; the battle takes no input,
# and ten seconds after its end screen the shipyard is back.
play_spaceshipgame() {
  local cell
  cell=$(pick 3)
  xdotool mousemove --window "$window" 144 $(( 178 + 76 * cell )) mousedown 1
  xdotool mousemove --window "$window" $(( 270 + $(pick 320) )) $(( 160 + $(pick 260) )) sleep 0.05 mouseup 1
  xdotool mousemove --window "$window" 650 425 click 1
  sleep 1
}

echo "soak: $game for $minutes min under Xvfb $DISPLAY, seed $seed, pid $game_pid"
start=$(date +%s)
end=$(( start + minutes * 60 ))
next=$start
while :; do
  now=$(date +%s)
  if ! kill -0 "$game_pid" 2>/dev/null; then
    echo "soak: $game ended after $(( now - start )) s" >&2
    cat "$work/stderr" >&2
    exit 1
  fi
  if [ "$now" -ge "$next" ]; then
    report $(( now - start ))
    next=$(( next + every ))
  fi
  [ "$now" -ge "$end" ] && break
  "play_$game" 2>/dev/null || true
done
if [ -s "$work/stderr" ]; then
  echo "stderr of the game:"
  sed 's/^/  /' "$work/stderr"
fi
