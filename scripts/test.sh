#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: the normal build (unit and
# end-to-end tests under virtual displays), the packagers' Release build with its unit tests, the
# unit tests under AddressSanitizer with UndefinedBehaviorSanitizer, and the threading tests under
# ThreadSanitizer, and the data loaders' fuzz targets for 30 s each. Every build treats warnings as
# errors (scripts/build.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/setup.sh --test
jobs=$(nproc)

echo "== build"
# Testing is asked for by name: scripts/play.sh may have configured this tree without it.
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
echo "== tests"
(cd build && ctest --output-on-failure -j "$jobs" --timeout 300)

# The optimiser of a Release build (-O3) finds warnings that the others do not.
echo "== Release build and its unit tests"
bash scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release
(cd build-release && ctest --output-on-failure -j "$jobs" -LE e2e --timeout 300)

echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DTK_SANITIZE=address -DTK_BENCH=OFF
# Whole stacks for every allocation, so that the suppressions can name the libraries' own caches
# and a leak of ours inside cairo or pango still shows; GLib's slice allocator hides its blocks
# from the leak check unless it uses malloc.
(cd build-asan &&
  G_SLICE=always-malloc \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0:malloc_context_size=100 \
  LSAN_OPTIONS=suppressions=$top/tests/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j "$jobs" -LE e2e --timeout 300)

echo "== threading tests under ThreadSanitizer"
bash scripts/build.sh build-tsan -DCMAKE_BUILD_TYPE=Debug -DTK_SANITIZE=thread -DTK_BENCH=OFF -- shell_tests platform_tests sound_tests
(cd build-tsan &&
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --output-on-failure -j "$jobs" -R '^(shell\.|sound\.|platform\.TimerQueue)' --timeout 300)

echo "== fuzz targets of the data loaders, 30 s each"
bash scripts/fuzz.sh 30
