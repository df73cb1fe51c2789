#!/usr/bin/env bash
# Builds the libFuzzer target of the XML loader with clang (AddressSanitizer) into build/fuzz and runs it for a
# bounded time (FUZZ_SECONDS, default 60) on a copy of the seed corpus in fuzz/corpus. Exits non-zero on a crash.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
out=build/fuzz
mkdir -p "$out/corpus"

for tool in clang++ wx-config; do
  command -v "$tool" >/dev/null || { echo "fuzz.sh: $tool is missing (run scripts/deps.sh)" >&2; exit 1; }
done

sources=(
  fuzz/XmlLoadFuzz.cpp
  Sources/core/QELXmlDocument.cpp
  Sources/core/QELXmlNode.cpp
  Sources/core/Logger.cpp
  Sources/core/ClientPipeInstance.cpp
  Sources/core/FolderHelpers.cpp
  Platform/system/SystemInfo.cpp
)

# shellcheck disable=SC2046
clang++ -std=c++17 -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined \
  -I. -ISources $(wx-config --cxxflags base) \
  "${sources[@]}" \
  $(wx-config --libs base) -lexpat -lpthread \
  -o "$out/XmlLoadFuzz"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
# New inputs go to the working corpus under build/; the committed seeds stay as they are.
"$out/XmlLoadFuzz" "$out/corpus" fuzz/corpus \
  -dict=fuzz/xml.dict -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$out/" -print_final_stats=1
