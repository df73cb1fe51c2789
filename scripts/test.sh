#!/usr/bin/env bash
# Installs what is missing, checks the tree (no include runs upward, no function that nothing calls, no fixed wait
# in a test without its reason), builds with AddressSanitizer and UndefinedBehaviorSanitizer, compiles the program
# once more in Release with strict warnings and without the precompiled header, and runs every test: console
# tests in parallel, window tests one at a time under Xvfb, then the fuzz targets for a bounded time.
#
# A test that fails is run once more on its own at the end of its pass, with its output, and the run ends with a
# short summary, so the end of the log says what failed and how (the failing checks of the second run are
# repeated after the summary). The run fails when a test fails both times; a test that passed only the second time
# is named in the summary as unsteady.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_BASEDIR="$PWD"  # lets clones in other folders share cached objects
jobs=$(nproc)
build=build/test
started=$SECONDS

status=0
summary=()

# The checks of the tree take seconds: they run first, and a failed one fails the run after the tests ran.
for check in check-includes check-dead-functions check-fixed-waits; do
  begun=$SECONDS
  if ./scripts/$check.sh; then
    summary+=("$check: passed in $((SECONDS - begun)) s")
  else
    summary+=("$check: FAILED (its lines above say where)")
    status=1
  fi
done

begun=$SECONDS
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=ON -DQEL_BUILD_BENCH=ON -DQEL_WERROR=ON
cmake --build "$build" -j "$jobs"
summary+=("build: $((SECONDS - begun)) s")

# The program's own targets once more as they ship: optimised (some warnings show only then), with the stricter
# warnings, and without the precompiled header, so that every file includes what it uses. Tests and benchmarks
# are left out: the Debug build above compiles them.
begun=$SECONDS
strict=build/strict
if cmake -S . -B "$strict" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQEL_STRICT_WARNINGS=ON -DQEL_PCH=OFF \
    -DQEL_WERROR=ON -DQEL_BUILD_TESTS=OFF -DQEL_BUILD_BENCH=OFF >/dev/null \
  && cmake --build "$strict" -j "$jobs" --target QELPalindo Palindo palindo-ctl palindo-pdf palindo-image; then
  summary+=("strict Release build: $((SECONDS - begun)) s")
else
  summary+=("strict Release build: FAILED in $((SECONDS - begun)) s (its errors are above)")
  status=1
fi

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1
export NO_AT_BRIDGE=1

failed_log=Testing/Temporary/LastTestsFailed.log
details=()

# The names of the tests the last ctest pass failed, on one line.
failed_names() {
  { sed 's/^[0-9]*://' "$build/$failed_log" 2>/dev/null || true; } | tr '\n' ' '
}

# The lines of a test log that say what failed: the checks that failed with their values, sanitizer reports,
# crashes and time-outs; at most 120 lines.
failure_lines() {
  { grep -E -A6 ': Failure$|Sanitizer|runtime error:|\*\*\*(Timeout|Exception)|Subprocess aborted|SEGV|terminate called|Assert' "$1" \
    || true; } | head -n 120
}

# Runs ctest in the build folder; with QEL_DISPLAY=xvfb under a virtual display of its own.
run_ctest() {
  if [ "${QEL_DISPLAY:-}" = xvfb ]; then
    (cd "$build" && xvfb-run -a -s "-screen 0 1600x1200x24" ctest --output-on-failure "$@")
  else
    (cd "$build" && ctest --output-on-failure "$@")
  fi
}

# Runs one ctest pass. $1 names it in the summary; the rest are ctest's arguments. Failed tests get one more run.
run_suite() {
  local name=$1
  shift
  local begun=$SECONDS
  rm -f "$build/$failed_log"
  if run_ctest "$@"; then
    summary+=("$name: passed in $((SECONDS - begun)) s")
    return
  fi
  local first
  first=$(failed_names)
  echo "== $name failed: $first"
  echo "== running them once more"
  local rerun_log
  rerun_log=$(mktemp)
  if run_ctest --rerun-failed "$@" 2>&1 | tee "$rerun_log"; then
    summary+=("$name: passed in $((SECONDS - begun)) s; UNSTEADY (failed, then passed): $first")
    rm -f "$rerun_log"
    return
  fi
  summary+=("$name: FAILED in $((SECONDS - begun)) s: $(failed_names)")
  details+=("== $name, what the second run's failures printed:")
  details+=("$(failure_lines "$rerun_log")")
  rm -f "$rerun_log"
  status=1
}

run_suite "console tests" -j "$jobs" -LE window
QEL_DISPLAY=xvfb run_suite "window tests" -L window

if [ -x scripts/fuzz.sh ]; then
  begun=$SECONDS
  fuzz_log=$(mktemp)
  if ./scripts/fuzz.sh 2>&1 | tee "$fuzz_log"; then
    summary+=("fuzz targets: clean in $((SECONDS - begun)) s")
  else
    summary+=("fuzz targets: FAILED: $({ grep '^fuzz.sh: ' "$fuzz_log" || true; } | tr '\n' ' ')")
    status=1
  fi
  rm -f "$fuzz_log"
fi

echo
echo "== Summary (exit $status, $((SECONDS - started)) s in all)"
printf '  %s\n' "${summary[@]}"
if [ ${#details[@]} -gt 0 ]; then
  printf '%s\n' "${details[@]}"
fi
exit $status
