#!/usr/bin/env bash
# Installs what playing needs, builds the games and starts one: scripts/play.sh [GAME]
# GAME is seabedlanding (the default), landinggame, pairsgame, testwindow or spaceshipgame.
# Without a display the game runs for a few seconds under a virtual one and screenshots are saved.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-seabedlanding}
case "$game" in
  landinggame|seabedlanding|pairsgame|testwindow|spaceshipgame) ;;
  *) echo "play: unknown game '$game' (seabedlanding, landinggame, pairsgame, testwindow, spaceshipgame)" >&2; exit 2 ;;
esac
cd "$top"
source scripts/lib.sh
mkdir -p build
log=$top/build/play.log
: >"$log"
# Shows what the quiet step said when it fails.
quietly() {
  "$@" >>"$log" 2>&1 || { tail -n 30 "$log" >&2; echo "play: '$*' failed; its whole output is in $log" >&2; exit 1; }
}

displayed=false
if [ -n "${DISPLAY:-}" ] && { ! command -v xdpyinfo >/dev/null || xdpyinfo >/dev/null 2>&1; }; then
  displayed=true
fi
# A Wayland desktop, with XWayland or without.
wayland_socket=${WAYLAND_DISPLAY:-}
[ "${wayland_socket#/}" = "$wayland_socket" ] && wayland_socket=${XDG_RUNTIME_DIR:-}/$wayland_socket
[ -n "${WAYLAND_DISPLAY:-}" ] && [ -S "$wayland_socket" ] && displayed=true
fresh=true
[ -x "build/$game/$game" ] && fresh=false
if $fresh; then
  echo "play: the first run installs the packages to build and play the games, then builds all five;"
  echo "play: that takes some 2 to 5 minutes (mostly the download), later runs a few seconds."
fi
echo "play: checking the packages (scripts/setup.sh$($displayed || echo ' --headless'))..."
if $displayed; then quietly bash scripts/setup.sh; else quietly bash scripts/setup.sh --headless; fi
grep '^setup: installing' "$log" | sed 's/^setup: /play: /' || true
# All of them, so that the package step ((cd build && cpack -G DEB)) works after this too. A tree
# that scripts/test.sh configured keeps its tests.
options=()
[ -f build/CMakeCache.txt ] || options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF)
echo "play: building the games into build/ (output in $log)..."
quietly bash scripts/build.sh build "${options[@]}"
binary=$top/build/$game/$game

# What the game's own --help says of its controls and goal, before its window opens.
echo "play: starting $game$($displayed && echo '; close its window to end')."
"$binary" --help | sed -n 's/^\(Controls\|Goal\): /  \1: /p'

# A program of the build tree reads media/ below the working directory.
if $displayed; then
  exec "$binary"
fi

shots=${TK_SHOTS_DIR:-$top/screenshots}
mkdir -p "$shots"
echo "No display here: running $game for 6 s under a virtual display; screenshots go to $shots."
exec 3>"$shots/.display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$game_pid" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true
  grep -v "^first frame painted" "$shots/.stderr" >&2 2>/dev/null || true; rm -f "$shots/.stderr"' EXIT
for _ in $(seq 100); do
  [ -s "$shots/.display" ] && break
  sleep 0.05
done
export DISPLAY=":$(head -n1 "$shots/.display")"
rm -f "$shots/.display"
# The game says when its first frame is up, which the landing flight is timed from.
TK_REPORT_FIRST_FRAME=1 "$binary" 2>"$shots/.stderr" &
game_pid=$!
for _ in $(seq 200); do
  grep -q "^first frame painted" "$shots/.stderr" && break
  sleep 0.02
done
window=$(xdotool search --sync --onlyvisible --pid "$game_pid" 2>/dev/null | head -n1 || true)
[ -n "$window" ] && xdotool mousemove --window "$window" 100 100 windowfocus --sync "$window" 2>/dev/null || true
snap() {
  import -window "${window:-root}" "$shots/$game-$1.png" 2>/dev/null && echo "  $shots/$game-$1.png"
}

# The landing demonstration, counted in 40 ms ticks from the first frame: a free fall to about tick
# 28 (keys reach the game two or three ticks after they are sent), 22 ticks of thrust down to about
# 2 px a tick, then thrust every other 80 ms, which holds that speed; a fall that ends anywhere from
# tick 26 to 31 still lands softly. Meanwhile the craft slides over the pad that a screenshot shows.
fly_lander() {
  local first fall brake chain=() shot pad_right image_right pad_x side steps
  first=$(sed -n 's/^first frame painted after [0-9]* ms, at \([0-9.]*\) s$/\1/p' "$shots/.stderr")
  first=${first%%$'\n'*}
  read -r fall brake < <(awk -v t0="${first:-0}" -v now="$(date +%s.%N)" 'BEGIN {
    n = int((now - t0) / 0.04 + 0.5); fall = 26 - n; brake = 22
    if (t0 == 0) fall = 18
    if (fall < 0) { brake = brake - fall; fall = 0 }
    printf "%.2f %.2f\n", fall * 0.04, brake * 0.04 }')
  chain=(sleep "$fall" keydown Up sleep "$brake" keyup Up)
  for _ in $(seq 40); do chain+=(sleep 0.08 keydown Up sleep 0.08 keyup Up); done
  xdotool "${chain[@]}" 2>/dev/null &

  # The pad's right edge in the window, against the background and against the pad's own picture.
  shot="$shots/.pad.xwd"
  xwd -id "$window" -silent >"$shot" 2>/dev/null || return 0
  pad_right=$(convert "xwd:$shot" media/landerback.png -compose difference -composite -crop 320x30+0+440 +repage \
    -colorspace gray -scale 320x1! -depth 8 txt:- | awk -F'[ ,:()]+' 'NR > 1 && $3 > 24 { last = $1 } END { print last }')
  image_right=$(convert media/landerbase.png -crop 128x30+0+10 +repage -alpha extract -scale 128x1! -depth 8 txt:- |
    awk -F'[ ,:()]+' 'NR > 1 && $3 > 128 { last = $1 } END { print last }')
  rm -f "$shot"
  [ -n "$pad_right" ] && [ -n "$image_right" ] || return 0
  pad_x=$((pad_right - image_right + 64))
  side=Left steps=$(((160 - pad_x) / 4))
  if [ "$steps" -lt 0 ]; then side=Right steps=$((-steps)); fi
  xdotool keydown "$side" sleep "$(awk -v n="$steps" 'BEGIN { printf "%.2f", n * 0.04 }')" keyup "$side" 2>/dev/null || true
}

case "$game" in
  landinggame) fly_lander & ;;
  *) ;;
esac
sleep 1; snap 1s
case "$game" in
  seabedlanding) xdotool key --delay 200 space 2>/dev/null || true ;;
  pairsgame) xdotool mousemove --window "$window" 80 80 click 1 mousemove --window "$window" 240 80 click 1 2>/dev/null || true ;;
  spaceshipgame)
    # A gun from the palette dragged onto the port gun deck, then the launch button.
    xdotool mousemove --window "$window" 144 178 mousedown 1 2>/dev/null || true
    for step in 1 2 3 4; do
      xdotool mousemove --window "$window" $(( 144 + step * 86 )) $(( 178 + step * 14 )) 2>/dev/null || true
      sleep 0.1
    done
    sleep 0.2; snap drag
    xdotool mouseup 1 2>/dev/null || true
    sleep 0.3; snap placed
    xdotool mousemove --window "$window" 650 425 click 1 2>/dev/null || true ;;
  *) ;;
esac
sleep 0.3; snap 2s
sleep 2; snap 4s
sleep 2; snap 6s
