#!/usr/bin/env bash
# The long kill -9 loops: the stand-in killed at random moments under load, shortly after bursts of changes
# (QEL_KILL_BURST changes each, default 1000) and while shutting down, and
# preference archive restores killed half-way, each for QEL_KILL_ROUNDS rounds (default 100). CTest runs the
# same tests with a few rounds. Needs the test build (build/test, see README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
export QEL_KILL_ROUNDS=${QEL_KILL_ROUNDS:-100}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
build=${BUILD_DIR:-build/test}
status=0
"$build/tests/Platform_PalindoKillTest" || status=1
"$build/tests/Platform_backup_PreferencePackTest" --gtest_filter='*Killed*' || status=1
exit $status
