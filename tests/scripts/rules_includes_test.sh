#!/usr/bin/env bash
# Every game's rules headers, and all they include, include only the standard library and other
# rules headers: nothing of the platform, the sound bank or the shell's window side.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top"
pending=(*/rules.h spaceshipgame/battle.h spaceshipgame/game_data.h)
seen=" "
failures=0
while [ ${#pending[@]} -gt 0 ]; do
  header=${pending[0]}
  pending=("${pending[@]:1}")
  case $seen in *" $header "*) continue ;; esac
  seen="$seen$header "
  for included in $(sed -n 's/^#include "\(.*\)"/\1/p' "$header"); do
    case $included in
      platform/* | sound/* | shell/game_shell.h | shell/particle_dot.h | shell/tick_guard.h | shell/first_frame_report.h)
        echo "$header includes $included" >&2
        failures=$((failures + 1)) ;;
      *) pending+=("$included") ;;
    esac
  done
done
exit $((failures > 0))
