#!/usr/bin/env bash
# Fails when a test waits a fixed time without saying what the wait proves. Tests wait for a condition (WaitFor,
# WaitForIdle, PollFor in Tests/support/EventLoopWait.h); a fixed span is right only where a test shows that
# something does NOT happen within it, or where the span itself is what is tested (a pause between two presses, a
# worker's simulated work, a poll's interval). Such a wait carries a comment on its line or on the line directly
# above it that says so.
#
# Fixed waits: PumpFor, std::this_thread::sleep_for / sleep_until, sleep, usleep, nanosleep and the toolkit's
# wxSleep / wxMilliSleep / wxMicroSleep. The waits' own implementation (Tests/support/EventLoopWait.cpp) is left
# out. Prints every bare fixed wait as file:line: text and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

find Tests -type f \( -name '*.cpp' -o -name '*.h' \) ! -path Tests/support/EventLoopWait.cpp -print0 | sort -z \
  | xargs -0 awk '
      FNR == 1 { previous = "" }
      {
        line = $0
        code = line
        sub(/\/\/.*/, "", code)
        if (code ~ /(^|[^A-Za-z0-9_])(PumpFor|sleep_for|sleep_until|sleep|usleep|nanosleep|wxSleep|wxMilliSleep|wxMicroSleep)[ \t]*\(/ \
            && code !~ /^[ \t]*(inline[ \t]+)?(void|bool|int)[ \t]+[A-Za-z_]+[ \t]*\(/ \
            && line !~ /\/\// && previous !~ /^[ \t]*\/\//) {
          printf "%s:%d: a fixed wait without a comment saying what it proves: %s\n", FILENAME, FNR, line
          bad = 1
        }
        previous = line
      }
      END { exit bad }' || exit 1
