#!/usr/bin/env bash
# Builds every libFuzzer target with clang (AddressSanitizer, UndefinedBehaviorSanitizer) into build/fuzz and runs
# each for a bounded time (FUZZ_SECONDS per target, default 20) on a working copy of its seed corpus.
# Exits non-zero when a target does not build (a compiler warning counts) or finds a crash.
#
# A target is fuzz/<Name>.cpp with a manifest fuzz/<Name>.target (bash: the sources it needs besides its own,
# `sources=(...)`, the toolkit libraries `wx_libs=...` (empty for none) and other libraries `libs=(...)`);
# its seeds are in fuzz/corpus/<Name>/ and an optional dictionary in fuzz/<Name>.dict. A manifest may name
# pkg-config packages `pkgs=(...)` whose compile and link flags the target needs.
# Targets are built with the usual FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION, under which code may shrink its
# fixed-size tables and buffers so that an input costs little and their limits are reachable.
# FUZZ_TARGETS="A B" runs only the named ones. The targets are built side by side (one compiler per core),
# then run one after the other.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-20}
out=build/fuzz
mkdir -p "$out"

for tool in clang++ wx-config; do
  command -v "$tool" >/dev/null || { echo "fuzz.sh: $tool is missing (run scripts/deps.sh)" >&2; exit 1; }
done

targets=()
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  for manifest in fuzz/*.target; do targets+=("$(basename "$manifest" .target)"); done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
status=0
failed=()

# Builds one target into $out/<name>, its compiler output in $out/<name>.build.log.
build_target() {
  local name=$1
  local sources=() libs=() wx_libs="" pkgs=()
  # shellcheck disable=SC1090
  source "fuzz/$name.target"
  local wx_cxxflags=() wx_ldflags=() pkg_cflags=() pkg_libs=()
  if [ -n "$wx_libs" ]; then
    read -r -a wx_cxxflags <<<"$(wx-config --cxxflags $wx_libs)"
    read -r -a wx_ldflags <<<"$(wx-config --libs $wx_libs)"
  fi
  if [ ${#pkgs[@]} -gt 0 ]; then
    read -r -a pkg_cflags <<<"$(pkg-config --cflags "${pkgs[@]}")"
    read -r -a pkg_libs <<<"$(pkg-config --libs "${pkgs[@]}")"
  fi
  clang++ -std=c++17 -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined \
    -DFUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION \
    -Wall -Wextra -Wno-unused-parameter -Werror \
    -I. -ISources "${wx_cxxflags[@]}" "${pkg_cflags[@]}" "fuzz/$name.cpp" "${sources[@]}" "${wx_ldflags[@]}" \
    "${pkg_libs[@]}" "${libs[@]}" \
    -o "$out/$name" >"$out/$name.build.log" 2>&1
}

# The targets are built side by side (one compiler per core), then run one after the other.
echo "== building ${#targets[@]} targets"
parallel=$(nproc)
pids=()
for name in "${targets[@]}"; do
  rm -f "$out/$name"
  build_target "$name" &
  pids+=($!)
  if [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; then
    wait -n || true
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || true; done

for name in "${targets[@]}"; do
  if [ ! -x "$out/$name" ]; then
    cat "$out/$name.build.log" >&2 2>/dev/null || true
    echo "fuzz.sh: $name does not build" >&2
    status=1
    continue
  fi
  mkdir -p "$out/corpus/$name" "fuzz/corpus/$name"
  dict=()
  [ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
  echo "== $name: running for ${seconds}s (whole output in $out/$name.log)"
  rm -f "$out/$name-"*
  # New inputs go to the working corpus under build/; the committed seeds stay as they are.
  if "$out/$name" "$out/corpus/$name" "fuzz/corpus/$name" "${dict[@]}" -max_total_time="$seconds" \
      -max_len=65536 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$out/$name-" -print_final_stats=1 \
      >"$out/$name.log" 2>&1; then
    grep -a -E '^(Done|stat::)' "$out/$name.log" || true
  else
    echo "fuzz.sh: $name found a crash (see $out/$name-*)" >&2
    failed+=("$name")
    status=1
  fi
done

# A machine that runs this once and goes away keeps nothing but its output: each finding's report and its
# input (in base64, so that it can be run again here) come last, where the end of the output shows them.
for name in "${failed[@]}"; do
  echo "== $name: what it found"
  grep -a -m 1 -A 40 -E '^(==[0-9]+==ERROR|ALARM|SUMMARY|==[0-9]+== ERROR)|libFuzzer: (out-of-memory|timeout|deadly|fuzz target exited)|runtime error:' \
    "$out/$name.log" | grep -a -v -E 'VIPS-WARNING|^$' | head -n 40 || true
  for input in "$out/$name-"*; do
    [ -f "$input" ] || continue
    echo "-- $input ($(stat -c %s "$input") bytes), base64:"
    head -c 8192 "$input" | base64 -w 120
  done
done
exit $status
