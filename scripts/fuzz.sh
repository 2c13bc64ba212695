#!/usr/bin/env bash
# Builds the data loaders' fuzz targets with clang (coverage, ASan, UBSan) and runs each for SECONDS
# (default 30) on its corpus: fuzz/seeds, the data files now in media/, and what earlier runs in the
# same build folder kept. Any crash, timeout, leak or out-of-memory fails; its input is left in
# BUILD/findings/. Prints each target's runs, runs per second and coverage.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     TARGET: ship_areas, enemy_files, battle (default all)
# TK_FUZZ_BUILD names the build folder (default build-fuzz).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
seconds=${1:-30}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(ship_areas enemy_files battle)
dir=${TK_FUZZ_BUILD:-build-fuzz}

CC=clang-14 CXX=clang++-14 bash scripts/build.sh "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTK_FUZZ=ON \
  -DTK_BENCH=OFF -- fuzz_targets

# The media files as one input per target; the two enemy files may change at any time, so they
# are taken as they are now rather than kept in fuzz/seeds.
seed_media() {
  local target=$1 out=$2 breaks=$'#file\n'
  case $target in
    ship_areas) cat media/starshippart.txt > "$out" ;;
    enemy_files) { cat media/enemypattern.txt; printf '%s' "$breaks"; cat media/enemymap.txt; } > "$out" ;;
    battle)
      { cat media/starshippart.txt; printf '%s' "$breaks"; cat media/enemypattern.txt; printf '%s' "$breaks"
        cat media/enemymap.txt; } > "$out" ;;
  esac
}

# The leak suppressions name the system libraries' cache functions, which only whole stacks show.
export G_SLICE=always-malloc
export ASAN_OPTIONS=fast_unwind_on_malloc=0:malloc_context_size=100
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
mkdir -p "$dir/findings"
for target in "${targets[@]}"; do
  program=$dir/fuzz/${target}_fuzz
  [ -x "$program" ] || { echo "fuzz: no target $target" >&2; exit 2; }
  seeds=$dir/seeds/$target corpus=$dir/corpus/$target log=$dir/fuzz-$target.log
  rm -rf "$seeds"
  mkdir -p "$seeds" "$corpus"
  cp fuzz/seeds/"$target"/* "$seeds"/
  seed_media "$target" "$seeds/media.txt"
  echo "== fuzz $target for $seconds s"
  status=0
  "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=32768 \
    -dict=fuzz/data_files.dict -print_final_stats=1 -artifact_prefix="$dir/findings/$target-" \
    "$corpus" "$seeds" > "$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
  echo "$target: ${runs:-?} runs, ${rate:-?} per second, coverage ${cov:-?} (features ${ft:-?}, corpus ${corp:-?})"
  if [ "$status" -ne 0 ]; then
    grep -E 'ERROR|SUMMARY|data fuzz:|runtime error|Test unit written' "$log" | head -n 20 >&2 || true
    echo "fuzz: $target failed (exit $status); the whole log is $log" >&2
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]}" >&2
  exit 1
fi
