#!/usr/bin/env bash
# Pictures of every property page and tab (job, collection, preferences; English and German) and the stand-in's
# ticket files after the load, save and reset cycles driven through them (Tests/shell/PageSnapshotsWindowTest.cpp),
# and the compare of two such takes: a change meant to change nothing on the pages is proven by two takes alike,
# ticket files byte for byte and pictures pixel for pixel.
#
#   ./scripts/page-snapshots.sh OUT_DIR                 # take: build the test program, write the take into OUT_DIR
#   ./scripts/page-snapshots.sh --compare BEFORE AFTER  # compare two takes; status 1 when they differ
#
# BUILD_DIR names the build folder (default build/test, the sanitizer test build). The stand-in's change logs and
# ticket cache are left out of the takes (they are rewritten whenever the server sees fit). What differs between
# two takes of the same program is left out of the compare: each take's temporary data root in the ticket files'
# paths, the import and log-in times and the session number the server writes, and a shade of the anti-aliased
# corners of the controls in the pictures (a 2 % fuzz: any text or value that changes differs by far more).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: $0 OUT_DIR | $0 --compare BEFORE AFTER" >&2
  exit 2
}

# Whether two pictures show the same pixels (ImageMagick's count of differing pixels; byte compare without it).
same_picture() {
  if command -v compare >/dev/null 2>&1; then
    local differing
    differing=$(compare -fuzz 2% -metric AE "$1" "$2" null: 2>&1) || true
    [ "$differing" = 0 ]
  else
    cmp -s "$1" "$2"
  fi
}

# A ticket file with the take's own data root, times and session written alike.
normalised_ticket() {
  sed -E 's|/tmp/qeltest-[A-Za-z0-9]+|$(DATA_ROOT)|g
    s#<(CreationTime|FileDateAndTime|SessionId)( type="[a-z]+")?>[^<]*<#<\1\2>*<#g' "$1"
}

same_ticket() {
  cmp -s <(normalised_ticket "$1") <(normalised_ticket "$2")
}

compare_takes() {
  local before=$1 after=$2 differ=0 name
  [ -d "$before" ] && [ -d "$after" ] || { echo "both takes must be folders" >&2; exit 2; }
  while IFS= read -r name; do
    if [ ! -f "$before/$name" ]; then
      echo "only in $after: $name"; differ=1
    elif [ ! -f "$after/$name" ]; then
      echo "only in $before: $name"; differ=1
    elif [[ "$name" == *.png ]]; then
      same_picture "$before/$name" "$after/$name" || { echo "picture differs: $name"; differ=1; }
    else
      same_ticket "$before/$name" "$after/$name" || { echo "ticket differs: $name"; differ=1; }
    fi
  done < <( (cd "$before" && find . -type f; cd "$after" && find . -type f) \
      | sed 's|^\./||' | grep -v -E '(^|/)changes-[^/]*\.log$' | sort -u)
  if [ $differ -eq 0 ]; then
    echo "== the takes are alike"
  fi
  return $differ
}

if [ "${1:-}" = --compare ]; then
  [ $# -eq 3 ] || usage
  compare_takes "$2" "$3"
  exit $?
fi
[ $# -eq 1 ] || usage
out=$1
mkdir -p "$out"
out=$(cd "$out" && pwd)

build=${BUILD_DIR:-build/test}
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_BASEDIR="$PWD"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=ON >/dev/null
fi
cmake --build "$build" -j "${QEL_BUILD_JOBS:-3}" --target shell_PageSnapshotsWindowTest

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export NO_AT_BRIDGE=1
echo "== page snapshots into $out"
PALINDO_SNAPSHOT_DIR="$out" xvfb-run -a -s "-screen 0 1600x1200x24" "$build/tests/shell_PageSnapshotsWindowTest"
