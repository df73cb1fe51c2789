#!/usr/bin/env bash
# Fails when an include runs upward. The layers are read from the build itself: a folder of Sources/ may include
# its own headers and those of the libraries it links (each Sources/<folder>/CMakeLists.txt names them as
# qel_<folder>), directly or through another; the program's entry (Sources/Main.*) sits on top and may include
# any. Everything under Platform/ sits below the client: it may include Platform/ and the XML document model
# (Sources/xml, the one library the stand-in server links from the client's tree), nothing else of Sources/.
# Only quoted includes with a folder ("core/Units.h") are checked; system headers and same-folder headers are not
# part of a layer. Prints every upward include as file:line: text, and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A links    # folder -> the Sources folders its library links directly
folders=()
for cmake_file in Sources/*/CMakeLists.txt; do
  folder=$(basename "$(dirname "$cmake_file")")
  folders+=("$folder")
  links[$folder]=$(grep -oE '\bqel_[a-z]+\b' "$cmake_file" | sed 's/^qel_//' | grep -vx "$folder" | sort -u | tr '\n' ' ' || true)
done

# The folders a folder may include: itself and everything its libraries link, to any depth.
allowed_for() {
  local seen=" $1 " queue=("$1") next dep
  while [ ${#queue[@]} -gt 0 ]; do
    next=${queue[0]}
    queue=("${queue[@]:1}")
    for dep in ${links[$next]:-}; do
      [ -n "${links[$dep]+set}" ] || continue  # qel_platform_* and other non-Sources targets
      [[ "$seen" == *" $dep "* ]] && continue
      seen+="$dep "
      queue+=("$dep")
    done
  done
  echo "$seen"
}

declare -A allowed
for folder in "${folders[@]}"; do
  allowed[$folder]=$(allowed_for "$folder")
done
known=" ${folders[*]} "

# Every quoted include that names a folder, as "file line folder", checked in one awk pass (the tree has
# thousands of includes; a process per include would take minutes).
rules=$(for folder in "${folders[@]}"; do echo "$folder${allowed[$folder]% }"; done)
grep -rnE --include='*.h' --include='*.cpp' --include='*.hpp' '^\s*#\s*include\s*"[^"/]+/' Sources Platform \
  | sed -E 's/^([^:]+):([0-9]+):.*#\s*include\s*"([^"/]+)\/.*/\1 \2 \3/' \
  | awk -v rules="$rules" '
      BEGIN {
        n = split(rules, lines, "\n")
        for (i = 1; i <= n; i++) {
          m = split(lines[i], words, " ")
          known[words[1]] = 1
          list[words[1]] = ""
          for (j = 2; j <= m; j++) { may[words[1], words[j]] = 1; list[words[1]] = list[words[1]] " " words[j] }
        }
      }
      {
        split($1, parts, "/")
        if ($3 == "Platform" || !($3 in known)) next
        if (parts[1] == "Platform") {
          if ($3 == "xml") next
          printf "upward include: %s:%s includes %s/ (a Platform file may include only: Platform xml)\n", $1, $2, $3
          bad = 1
          next
        }
        folder = parts[2]
        if (!(folder in known) || (folder, $3) in may) next   # Sources/Main.* may include any layer
        printf "upward include: %s:%s includes %s/ (a Sources/%s file may include only:%s)\n", $1, $2, $3, folder, list[folder]
        bad = 1
      }
      END { exit bad }'
