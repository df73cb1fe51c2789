#!/usr/bin/env bash
# A long session walk: the main window driven through STEPS random operator steps drawn from SEED against the
# stand-in server, checked after every step (Tests/shell/SessionWalkerWindowTest.cpp). SEED "random" draws a fresh
# seed and prints it; a failing walk prints its numbered steps, and the same SEED and STEPS replay them.
#
#   ./scripts/walk.sh 7 2000          # seed 7, 2,000 steps, in the Release build (build/release)
#   ./scripts/walk.sh random 10000
#   BUILD_DIR=build/test ./scripts/walk.sh 7 500   # in the sanitizer test build instead
#
# Checks that find a fault whose fix is still under way are reported without ending the walk (the list is in the
# test program); QEL_WALK_AWAITING="name,..." names them instead, QEL_WALK_AWAITING="" makes every check count.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 SEED|random [STEPS]" >&2
  exit 2
fi
seed=$1
steps=${2:-1000}
if [ "$seed" = random ]; then
  seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')
fi
case "$seed" in
  '' | *[!0-9]*) echo "SEED must be a number or \"random\"" >&2; exit 2 ;;
esac
case "$steps" in
  '' | *[!0-9]*) echo "STEPS must be a number" >&2; exit 2 ;;
esac

build=${BUILD_DIR:-build/release}
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_BASEDIR="$PWD"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQEL_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "${QEL_BUILD_JOBS:-4}" --target shell_SessionWalkerWindowTest

echo "== session walk: seed $seed, $steps steps"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export NO_AT_BRIDGE=1
started=$SECONDS
status=0
QEL_WALK_SEED=$seed QEL_WALK_STEPS=$steps xvfb-run -a -s "-screen 0 1600x1200x24" \
  "$build/tests/shell_SessionWalkerWindowTest" --gtest_filter='SessionWalkFromEnvironment.*' || status=$?
echo "== seed $seed, $steps steps: $([ $status = 0 ] && echo passed || echo FAILED) in $((SECONDS - started)) s"
exit $status
