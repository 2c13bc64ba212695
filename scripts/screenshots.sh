#!/usr/bin/env bash
# Screenshots of the games for the README and the AppStream metadata: scripts/screenshots.sh [BUILD_DIR]
# Runs the real programs of BUILD_DIR (default: build) from the repository root under a private Xvfb,
# plays each a little with xdotool and saves the window as docs/GAME.png. A game the build does not
# have is skipped.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
docs=$top/docs
mkdir -p "$docs"
work=$(mktemp -d)
xvfb_pid=""
game_pid=""
. "$top/scripts/lib.sh"
cleanup() { end_all "$work" "$game_pid" "$xvfb_pid"; }
trap cleanup EXIT

start_xvfb screenshots "$work/xvfb.log"

window=""
# Starts GAME from the repository root (it reads media/ there) and waits for its window.
start() {
  game_pid=""
  window=""
  [ -x "$build/$1/$1" ] || { echo "screenshots: no $1 in $build, skipped"; return 1; }
  (cd "$top" && exec "$build/$1/$1") 2>"$work/$1.log" &
  game_pid=$!
  window=$(xdotool search --sync --onlyvisible --pid "$game_pid" 2>/dev/null | head -n1)
  xdotool windowfocus --sync "$window"
  sleep 0.5
}
snap() {
  import -window "$window" "$docs/$1.png"
  echo "  $docs/$1.png"
}
stop() {
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
}
# A hash of one 160 x 160 card cell of a screenshot, to tell the faces apart.
cell_hash() { convert "$1" -crop "160x160+$(( $2 % 4 * 160 ))+$(( $2 / 4 * 160 ))" +repage rgb:- | md5sum | cut -c1-32; }
click_cell() {
  xdotool mousemove --window "$window" $(( $1 % 4 * 160 + 80 )) $(( $1 / 4 * 160 + 80 )) click 1
}

echo "screenshots in $docs:"

# The craft on its way down, braking and drifting left with its jets firing. The games read the keys
# once a frame (40 ms), so each key is held down, never tapped.
if start landinggame; then
  xdotool keydown Left keydown Up
  sleep 0.6
  snap landinggame
  xdotool keyup Up keyup Left
  stop
fi

# Space leaves the title; a flight with the speed readout beside the craft.
if start seabedlanding; then
  sleep 1
  xdotool keydown space
  sleep 0.15
  xdotool keyup space
  sleep 0.6
  xdotool keydown Right keydown Up
  sleep 0.5
  snap seabedlanding
  xdotool keyup Up keyup Right
  stop
fi

# Every card seen once two at a time, then three pairs turned up and one card of the next turn.
if start pairsgame; then
  declare -A faces=()
  for first in 0 2 4 6 8 10; do
    click_cell "$first"
    click_cell $(( first + 1 ))
    sleep 0.15
    import -window "$window" "$work/turn.png"
    faces[$first]=$(cell_hash "$work/turn.png" "$first")
    faces[$(( first + 1 ))]=$(cell_hash "$work/turn.png" $(( first + 1 )))
    sleep 0.6
  done
  pairs=0
  for a in $(seq 0 11); do
    for b in $(seq $(( a + 1 )) 11); do
      # A pair that met in the first round is already up.
      if [ "$pairs" -lt 3 ] && [ "${faces[$a]}" = "${faces[$b]}" ] && ! { [ $(( a % 2 )) -eq 0 ] && [ "$b" -eq $(( a + 1 )) ]; }; then
        click_cell "$a"
        click_cell "$b"
        pairs=$(( pairs + 1 ))
        sleep 0.15
      fi
    done
  done
  sleep 0.2
  snap pairsgame
  stop
fi

if start testwindow; then
  snap testwindow
  stop
fi

# The shipyard fitting out: parts dropped on the bow, a gun deck and a wing, and a gun on its way to
# the other gun deck, which lights up under it.
drag_part() {
  xdotool mousemove --window "$window" 144 $(( 178 + 76 * $1 )) mousedown 1
  for step in 1 2 3 4; do
    xdotool mousemove --window "$window" $(( 144 + ($2 - 144) * step / 4 )) $(( 178 + 76 * $1 + ($3 - 178 - 76 * $1) * step / 4 ))
    sleep 0.05
  done
}
if start spaceshipgame; then
  drag_part 1 559 292; xdotool mouseup 1
  drag_part 0 483 233; xdotool mouseup 1
  drag_part 2 384 383; xdotool mouseup 1
  drag_part 0 470 351
  sleep 0.3
  snap spaceshipgame
  xdotool mouseup 1
  stop
fi
