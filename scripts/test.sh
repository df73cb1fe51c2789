#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test:
# console tests in parallel, window tests one at a time under Xvfb, then the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_BASEDIR="$PWD"  # lets clones in other folders share cached objects
jobs=$(nproc)
build=build/test

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=ON -DQEL_BUILD_BENCH=ON -DQEL_WERROR=ON
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1
export NO_AT_BRIDGE=1

status=0
(cd "$build" && ctest --output-on-failure -j "$jobs" -LE window) || status=1
(cd "$build" && xvfb-run -a -s "-screen 0 1600x1200x24" ctest --output-on-failure -L window) || status=1

if [ -x scripts/fuzz.sh ]; then
  ./scripts/fuzz.sh || status=1
fi

exit $status
