#!/usr/bin/env bash
# Counts integer literals in the range of control and command ids (1000-19999) that are typed outside an
# enum or a named constant, so that a bare id in a builder, router, mediator or test stands out.
#
#   scripts/id-literals.sh                 totals for Sources and Tests, then the files of each, most hits first
#   scripts/id-literals.sh -v [DIR|FILE]   every hit as file:line: text (DIR defaults to Sources and Tests)
#   scripts/id-literals.sh -n [DIR|FILE]   the totals only
#
# A literal counts unless its line is a definition: inside an enum's braces, a line that gives one `const` or
# `constexpr` name one number, or a `#define` of one number. Tables of numbers (arrays, lists) count. Comments and
# string literals are skipped. Data in the range (language ids, sizes, years) counts too: read the hits (-v) before
# changing one.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=files
if [ "${1:-}" = "-v" ]; then mode=hits; shift; fi
if [ "${1:-}" = "-n" ]; then mode=totals; shift; fi
roots=("$@")
[ ${#roots[@]} -gt 0 ] || roots=(Sources Tests)

exec python3 - "$mode" "${roots[@]}" <<'PY'
import os
import re
import sys

LOW, HIGH = 1000, 19999
NUMBER = re.compile(r"(?<![\w.'])(\d+)(?![\w.'])")
DEFINITION = re.compile(
    r"^\s*#\s*define\s+\w+\s+\(?-?\d+\)?\s*$"  # a macro that names one number
    r"|^\s*(static\s+|inline\s+)*(constexpr|const)\s+[\w:<> ]+?\s+\w+\s*(=\s*|\{\s*|=\s*\{\s*)-?\d+[uUlL]*\s*\}?\s*[;,]"
    r"|^\s*[A-Za-z_]\w*\s*=\s*-?\d+\s*[,;]?\s*$"  # one name = number on its own line (an enum or table of named values)
)
EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".cxx", ".inc")


def strip_code(text):
    """Blanks comments and string/char literals, keeping line breaks so that line numbers hold."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c == "R" and text.startswith('"', i + 1) and not (i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            end = text.find(")" + m.group(1) + '"', i) if m else -1
            if not m:
                out.append(c)
                i += 1
                continue
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def hits_of(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        raw = f.read()
    code = strip_code(raw).split("\n")
    lines = raw.split("\n")
    in_enum = False
    depth = 0
    pending_enum = False
    found = []
    for number, line in enumerate(code, 1):
        if re.search(r"\benum\b", line):
            pending_enum = True
        definition = in_enum or pending_enum or bool(DEFINITION.search(line))
        for ch in line:
            if ch == "{":
                if pending_enum and not in_enum:
                    in_enum, depth, pending_enum = True, 0, False
                if in_enum:
                    depth += 1
            elif ch == "}" and in_enum:
                depth -= 1
                if depth == 0:
                    in_enum = False
        if pending_enum and ";" in line and not in_enum:
            pending_enum = False  # a forward declaration
        if definition:
            continue
        for m in NUMBER.finditer(line):
            value = int(m.group(1))
            if LOW <= value <= HIGH:
                found.append((number, value, lines[number - 1].strip()))
    return found


def files_under(root):
    if os.path.isfile(root):
        yield root
        return
    for folder, _, names in os.walk(root):
        for name in sorted(names):
            if name.endswith(EXTENSIONS):
                yield os.path.join(folder, name)


mode, roots = sys.argv[1], sys.argv[2:]
for root in roots:
    per_file = []
    for path in sorted(files_under(root)):
        found = hits_of(path)
        if found:
            per_file.append((path, found))
    total = sum(len(f) for _, f in per_file)
    print(f"{root}: {total} literals in {LOW}-{HIGH} outside definitions, in {len(per_file)} files")
    if mode == "files":
        for path, found in sorted(per_file, key=lambda p: (-len(p[1]), p[0])):
            print(f"  {len(found):5d}  {path}")
    elif mode == "hits":
        for path, found in per_file:
            for number, value, text in found:
                print(f"{path}:{number}: {value}: {text}")
PY
