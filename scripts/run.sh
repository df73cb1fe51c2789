#!/usr/bin/env bash
# Installs what is missing, builds the program in Release and starts it with the stand-in server.
#
# The stand-in server lives inside the communication library (libPalindo.so) that the client loads, so no
# separate process is started. Everything the client and the stand-in write goes to one work root:
# $PALINDO_DATA_ROOT when set, else build/work-root in this checkout (made on the first run).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_BASEDIR="$PWD"  # lets clones in other folders share cached objects
# Configured once: later builds re-run CMake by themselves when a CMakeLists.txt changed, so a start with nothing
# new only asks Ninja, which finds nothing to do in about a second.
if [ ! -f build/release/build.ninja ]; then
  echo "First build: the whole program is compiled once, about 30 minutes on two cores and 8 on eight."
  echo "Ninja counts the steps as it goes ([done/all]); later starts build only what changed."
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQEL_BUILD_TESTS=OFF -DQEL_BUILD_BENCH=OFF
fi
cmake --build build/release

export PALINDO_DATA_ROOT="${PALINDO_DATA_ROOT:-$PWD/build/work-root}"
if [ ! -d "$PALINDO_DATA_ROOT" ]; then
  mkdir -p "$PALINDO_DATA_ROOT"
  chmod 700 "$PALINDO_DATA_ROOT"
  echo "Prepared the work root $PALINDO_DATA_ROOT (settings, log and the stand-in server's files)."
fi

echo "Work root: $PALINDO_DATA_ROOT"
echo "From another terminal, the stand-in server's control tool and the client's paths for this work root:"
echo "  ./scripts/ctl.sh status"
echo "  ./scripts/ctl.sh --print-paths"
echo "  (the same by hand: PALINDO_DATA_ROOT='$PALINDO_DATA_ROOT' ./build/release/bin/palindo-ctl status)"
echo "The log: $PALINDO_DATA_ROOT/QEL/QEL Palindo/Log/QEL Palindo.log"
exec ./build/release/bin/QELPalindo "$@"
