#!/usr/bin/env bash
# Measures what the start-up caps cost: spaceshipgame started under a private Xvfb, RUNS times each
# (default 3), from the shipped media, with an enemy pattern file that grows by 300 MB right after
# the game has taken its size, and with its four pictures replaced by 8192 x 8192 PNGs. Prints, per
# case, the time from the start to the first window (the game's, or the failure box) and the peak
# memory, as min to max over the runs.
#   scripts/measure_caps.sh [RUNS]
# The binary is $TK_BIN_DIR/spaceshipgame/spaceshipgame (default: build/ below the source tree).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
program=${TK_BIN_DIR:-$root/build}/spaceshipgame/spaceshipgame
[ -x "$program" ] || { echo "measure_caps: no program $program" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Grows the enemy pattern file once the game has its size from fstat.
cat > "$work/grow.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
static void grow(int fd) {
  char link[64], path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return;
  path[n] = 0;
  if (!strstr(path, "enemypattern.txt")) return;
  int out = open(path, O_WRONLY | O_APPEND);
  static char chunk[1 << 20];
  for (size_t i = 0; i < sizeof chunk; i += 4) memcpy(chunk + i, "1,0\n", 4);
  for (int i = 0; i < 300; i++) if (write(out, chunk, sizeof chunk) < 0) break;
  close(out);
}
int fstat(int fd, struct stat* st) {
  static int (*real)(int, struct stat*);
  if (!real) real = dlsym(RTLD_NEXT, "fstat");
  int r = real(fd, st);
  if (r == 0 && S_ISREG(st->st_mode)) grow(fd);
  return r;
}
C
cc -shared -fPIC -O2 -o "$work/grow.so" "$work/grow.c" -ldl

# A pattern file just under the limit whose last block asks for a hundred million steps.
python3 - "$work/grown.txt" <<'PY'
import sys
tail = '100000000pt\n'
text = ''
while len(text) + 200 + len(tail) < 1048473: text += '*' + 'x' * 198 + '\n'
text += '*' + 'x' * (1048473 - len(text) - 2 - len(tail)) + '\n' + tail
open(sys.argv[1], 'w').write(text)
PY
# An RGB picture of 8192 x 8192 in one colour, a few hundred kilobytes.
python3 - "$work/big.png" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
side = 8192
packer = zlib.compressobj(9)
row = b'\0' + b'\x20\x40\x60' * side
data = b''.join(packer.compress(row) for _ in range(side)) + packer.flush()
open(sys.argv[1], 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', side, side, 8, 2, 0, 0, 0)) +
                              chunk(b'IDAT', data) + chunk(b'IEND', b''))
PY

# One start: prints "milliseconds peak_kB".
one_run() {
  local kind=$1 dir preload="" xpid display start shown="" tpid
  dir=$(mktemp -d "$work/run.XXXXXX")
  mkdir "$dir/media"
  cp "$root"/media/* "$dir/media/"
  case $kind in
    grown) cp "$work/grown.txt" "$dir/media/enemypattern.txt"; preload=$work/grow.so ;;
    pictures) for f in sshipback sshipbody weapons enemies; do cp "$work/big.png" "$dir/media/$f.png"; done ;;
  esac
  exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null & echo "$!")
  read -r xpid <&3
  read -r display <&3
  start=$(date +%s%N)
  cd "$dir"  # this function runs in a subshell of its own
  DISPLAY=:$display LD_PRELOAD=$preload /usr/bin/time -f %M -o "$dir/peak" "$program" 2>/dev/null &
  tpid=$!
  for _ in $(seq 1000); do
    if DISPLAY=:$display xdotool search --onlyvisible --name "スペースシップゲーム" >/dev/null 2>&1; then
      shown=$((($(date +%s%N) - start) / 1000000))
      break
    fi
    sleep 0.005
  done
  sleep 1  # what the first second after it takes, for the peak
  local game
  game=$(pgrep -P "$tpid" || true)
  [ -n "$game" ] && kill -TERM "$game" 2>/dev/null
  wait "$tpid" 2>/dev/null || true
  kill "$xpid" 2>/dev/null || true
  echo "${shown:-none} $(tail -1 "$dir/peak")"
}

for kind in normal grown pictures; do
  times=() peaks=()
  for _ in $(seq "$runs"); do
    read -r ms kb < <(one_run "$kind")
    times+=("$ms")
    peaks+=("$kb")
  done
  range() { printf '%s\n' "$@" | sort -n | sed -n '1p;$p' | paste -sd ' ' | sed 's/ / to /'; }
  echo "$kind: first window after $(range "${times[@]}") ms, peak memory $(range "${peaks[@]}") kB"
done
