#!/usr/bin/env bash
# Counts integer literals in the range of control and command ids (1000-19999) that are typed outside an
# enum or a named constant, so that a bare id in a builder, router, mediator or test stands out.
#
#   scripts/id-literals.sh                 totals for Sources and Tests, then the files of each, most hits first
#   scripts/id-literals.sh -v [DIR|FILE]   every hit as file:line: text (DIR defaults to Sources and Tests)
#   scripts/id-literals.sh -n [DIR|FILE]   the totals only
#   scripts/id-literals.sh --vocabulary [DIR|FILE]
#                                          every bare ticket kind, job status, input file type or page mode where
#                                          its name exists (DIR defaults to Sources, Platform, Tests, bench and
#                                          fuzz); fails when there is one. CTest runs this as
#                                          scripts_VocabularyLiterals.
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
if [ "${1:-}" = "--vocabulary" ]; then mode=vocabulary; shift; fi
roots=("$@")
if [ ${#roots[@]} -eq 0 ]; then
  if [ "$mode" = vocabulary ]; then roots=(Sources Platform Tests bench fuzz); else roots=(Sources Tests); fi
fi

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


# ---- named vocabularies: ticket kinds, job statuses, input file types, the page mode ----
# The one header of each; a number there is its definition.
VOCABULARY_HEADERS = {
    os.path.join("Platform", "Palindo", "ComInterface.h"),
    os.path.join("Platform", "Palindo", "JobStatus.h"),
    os.path.join("Platform", "Palindo", "FileType.h"),
    os.path.join("Sources", "properties", "PageMode.h"),
}
TICKET_KINDS = {0, 2, 3, 5, 6, 7, 10, 11, 16, 18, 22, 23, 27}
# Statuses 0, 1 and 2 double as "none" and as counters, so only the codes the server alone gives are told apart.
JOB_STATUSES = {16, 32, 33, 34, 35, 36, 37, 38, 39, 48, 49, 50, 64, 65, 80, 81, 96, 112, 128, 160, 176, 177, 178,
    192, 193, 194, 195, 208, 209, 210, 211, 212, 256, 512, 4096}
# 0 is "unknown" and the default of every read.
FILE_TYPES = {1, 2, 3, 4, 5, 6, 14, 4096}

KIND_CALL = re.compile(
    r"\b(?:(?:Get|Set|Has|Create|Delete|Replace|Remove|Apply|Copy)Ticket\w*|GetTicketIds)\s*\(\s*(\d+)\s*[,)]")
STORE_CALL = re.compile(
    r"\b\w*[sS]tore\w*(?:\(\))?\s*(?:\.|->)\s*(?:SetValue|GetValue|HasValue|RemoveValue|WriteValues|GetInt|GetDouble"
    r"|GetString|HasTicket)\s*\(\s*(\d+)\s*,")
# Compared, or given a kind; "= 0" is left, as a default or a cleared field holds no kind yet.
KIND_COMPARED = re.compile(r"\b\w*[tT]icketKind\w*\s*(?:==|!=|=(?!\s*0\b))\s*(\d+)\b")
KIND_NAMED = re.compile(r"\bconstexpr\s+(?:int|int32_t)\s+k\w*Kind\w*\s*=\s*(\d+)\s*;")
STATUS_SET = re.compile(r"\bSet(?:Job)?Status\s*\(\s*[^,()]+,\s*(\d+)\b")
STATUS_COMPARED = re.compile(r"\b\w*[sS]tatus\w*\s*(?:==|!=)\s*(\d+)\b")
STATUS_NAMED = re.compile(r"\bconstexpr\s+int\s+k\w*Status\w*\s*=\s*(\d+)\s*;")
STATUS_PATH = re.compile(r'(?:"Job/(?:Display|Identification)/Status"|\bk\w*StatusPath\b)')
FILE_TYPE_PATH = re.compile(r'"Input/FileType"\s*,\s*(\d+)\b')
# An identifier that names a file type: fileType, m_nFileType, parentFileType (not a profile type).
FILE_TYPE_COMPARED = re.compile(r"\b(?:fileType|\w*FileType)\w*\s*(?:==|!=)\s*(\d+)\b")
FILE_TYPE_NAMED = re.compile(r"\bconstexpr\s+int\s+k\w*FileType\w*\s*=\s*(\d+)\s*;")
PAGE_MODE_COMPARED = re.compile(r"\b(?:m_cMode|GetMode\(\))\s*(?:==|!=)\s*([01])\b")
PAGE_MODE_MADE = re.compile(r"\b(?:Properties\w*|clPropert\w+)>?\s*\((?:[^(),]+,\s*)?([01])\s*,")


def vocabulary_hits(path):
    """Bare numbers of a named vocabulary, as (line, what, number, text)."""
    with open(path, encoding="utf-8", errors="replace") as f:
        raw = f.read()
    code = strip_code(raw).split("\n")
    lines = raw.split("\n")
    found = []
    seen = set()

    # Two rules may match the same number (a constant named ...TicketKind is also compared); it counts once.
    def add(number, what, match, text, offset=0):
        key = (number, offset + match.start(1))
        if key not in seen:
            seen.add(key)
            found.append((number, what, match.group(1), text.strip()))

    for number, line in enumerate(code, 1):
        text = lines[number - 1]
        for pattern in (KIND_CALL, STORE_CALL, KIND_COMPARED, KIND_NAMED):
            for m in pattern.finditer(line):
                if int(m.group(1)) in TICKET_KINDS:
                    add(number, "ticket kind", m, text)
        for pattern in (STATUS_SET, STATUS_COMPARED, STATUS_NAMED):
            for m in pattern.finditer(line):
                if int(m.group(1)) in JOB_STATUSES:
                    add(number, "job status", m, text)
        # A status written under its path: the numbers after the path are the value and its index.
        path_at = STATUS_PATH.search(text)
        if path_at:
            for m in NUMBER.finditer(line, path_at.end()):
                if int(m.group(1)) in JOB_STATUSES:
                    add(number, "job status", m, text)
        for m in FILE_TYPE_PATH.finditer(text):
            if int(m.group(1)) in FILE_TYPES:
                add(number, "file type", m, text)
        for pattern in (FILE_TYPE_COMPARED, FILE_TYPE_NAMED):
            for m in pattern.finditer(line):
                if int(m.group(1)) in FILE_TYPES:
                    add(number, "file type", m, text)
        for pattern in (PAGE_MODE_COMPARED, PAGE_MODE_MADE):
            for m in pattern.finditer(line):
                add(number, "page mode", m, text)
    return found


mode, roots = sys.argv[1], sys.argv[2:]
if mode == "vocabulary":
    total = 0
    for root in roots:
        for path in sorted(files_under(root)):
            if os.path.normpath(path) in VOCABULARY_HEADERS:
                continue
            for number, what, value, text in vocabulary_hits(path):
                print(f"{path}:{number}: bare {what} {value}: {text}")
                total += 1
    if total:
        print(f"{total} bare numbers of a named vocabulary: use the name from its header "
              "(ComInterface.h, JobStatus.h, FileType.h, PageMode.h)")
        sys.exit(1)
    print("no bare ticket kind, job status, file type or page mode")
    sys.exit(0)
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
