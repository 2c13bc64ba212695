#!/usr/bin/env bash
# Installs what is needed, builds one game and starts it: scripts/play.sh [GAME]
# GAME is landinggame (the default), seabedlanding, pairsgame, testwindow or spaceshipgame.
# Without a display the game runs for a few seconds under a virtual one and screenshots are saved.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-landinggame}
case "$game" in
  landinggame|seabedlanding|pairsgame|testwindow|spaceshipgame) ;;
  *) echo "play: unknown game '$game' (landinggame, seabedlanding, pairsgame, testwindow, spaceshipgame)" >&2; exit 2 ;;
esac
cd "$top"
source scripts/lib.sh
bash scripts/setup.sh >/dev/null
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -- help >/dev/null
if ! build_has_target build "$game"; then
  echo "play: $game is not part of this build yet" >&2
  exit 1
fi
cmake --build build --target "$game" >/dev/null
binary=$top/build/$game/$game

# The games read media/ below the working directory.
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$binary"
fi

shots=${TK_SHOTS_DIR:-$top/screenshots}
mkdir -p "$shots"
echo "No display here: running $game for 6 s under a virtual display; screenshots go to $shots."
exec 3>"$shots/.display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$game_pid" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [ -s "$shots/.display" ] && break
  sleep 0.05
done
export DISPLAY=":$(head -n1 "$shots/.display")"
rm -f "$shots/.display"
"$binary" &
game_pid=$!
sleep 0.3
window=$(xdotool search --sync --onlyvisible --pid "$game_pid" 2>/dev/null | head -n1 || true)
[ -n "$window" ] && xdotool mousemove --window "$window" 100 100 windowfocus --sync "$window" 2>/dev/null || true
snap() {
  import -window "${window:-root}" "$shots/$game-$1.png" 2>/dev/null && echo "  $shots/$game-$1.png"
}
sleep 0.7; snap 1s
case "$game" in
  seabedlanding) xdotool key --delay 200 space 2>/dev/null || true ;;
  landinggame)
    # A short demonstration flight: drift left with bursts of thrust.
    xdotool keydown Left 2>/dev/null || true
    for _ in 1 2 3; do xdotool keydown Up 2>/dev/null; sleep 0.3; xdotool keyup Up 2>/dev/null; sleep 0.2; done
    xdotool keyup Left 2>/dev/null || true ;;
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
