#!/usr/bin/env bash
# Fails when a function of the program (Sources/, Platform/) is called by nothing in the program.
#
# Functions are listed by universal-ctags (declarations and definitions, members and free functions); a function is
# called when its name occurs in the program's code more often than it is declared and defined there. Comments do
# not count; string literals do (the libraries' entries are looked up by name). The check works on names, so an
# overload set counts as called when one of its members is: it never reports a called function, and it may miss
# a dead overload. Left out: constructors, destructors, operators, deleted or defaulted members, and virtual
# functions and overrides (the toolkit or a base class calls them).
#
# Tests, benchmarks and fuzz targets do not keep a function alive: a function that only they call is dead code
# in the program. A function that exists for them on purpose is a test seam and is named as such: its line in
# scripts/test-seams.txt (Scope::Name, as this script prints it), or the words "test seam" in the comment directly
# above its declaration (or on its line). A seam that the program calls, or that nothing calls at all any more,
# fails the check too, so the list stays true.
#
#   scripts/check-dead-functions.sh        every dead function as file:line: Scope::Name; exits 1 if there is one
#   scripts/check-dead-functions.sh -t     also says which of them a test, benchmark or fuzz target calls
set -euo pipefail
cd "$(dirname "$0")/.."

tags=$(mktemp)
trap 'rm -f "$tags"' EXIT
# Universal Ctags (Debian's universal-ctags; another ctags on the path may not be it).
ctags=$(command -v ctags-universal || command -v ctags)
"$ctags" -R -x --languages=C++ --map-C++=+.h --kinds-C++=fp --fields-C++=+{properties} \
  --_xformat='%N	%K	%F	%n	%s	%{C++.properties}' -f - Sources Platform >"$tags"

python3 - "${1:-}" "$tags" <<'PY'
import collections
import os
import re
import sys

SHOW_USERS = sys.argv[1] == "-t"
SEAMS_FILE = "scripts/test-seams.txt"
SUFFIXES = (".h", ".hpp", ".cpp", ".c", ".cc")
TOKEN = re.compile(r"[A-Za-z_]\w*")
# One pass over comments, strings and characters: comments become blanks, strings and characters stay.
LEXEME = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def code_of(text):
    return LEXEME.sub(lambda m: " " if m.group(0)[0] == "/" else m.group(0), text)


def files_under(*roots):
    for root in roots:
        for folder, dirs, names in os.walk(root):
            dirs.sort()
            for name in sorted(names):
                if name.endswith(SUFFIXES):
                    yield os.path.join(folder, name)


def count_tokens(roots):
    counts = collections.Counter()
    for path in files_under(*roots):
        with open(path, encoding="utf-8", errors="replace") as f:
            counts.update(TOKEN.findall(code_of(f.read())))
    return counts


program = count_tokens(["Sources", "Platform"])
others = count_tokens([r for r in ("Tests", "bench", "fuzz") if os.path.isdir(r)])
with open(SEAMS_FILE, encoding="utf-8") as f:
    listed_seams = {l.strip() for l in f if l.strip() and not l.startswith("#")}

entries = collections.defaultdict(list)
with open(sys.argv[2], encoding="utf-8", errors="replace") as f:
    TAGS = f.read()
for line in TAGS.splitlines():
    name, kind, path, number, scope, properties = (line.split("\t") + [""] * 6)[:6]
    entries[name].append((path, int(number), scope, set(properties.split(","))))

lines_of = {}


def is_seam(path, number):
    if path not in lines_of:
        with open(path, encoding="utf-8", errors="replace") as f:
            lines_of[path] = f.read().split("\n")
    lines = lines_of[path]
    at = number - 1
    if "test seam" in lines[at]:
        return True
    at -= 1
    while at >= 0 and lines[at].strip().startswith("//"):
        if "test seam" in lines[at]:
            return True
        at -= 1
    return False


SKIPPED = {"virtual", "override", "pure", "delete", "default"}
# Members the standard library calls by name (an allocator's construct).
LIBRARY_HOOKS = {"construct", "destroy", "allocate", "deallocate"}
MACRO = re.compile(r"^(wx)?[A-Z][A-Z0-9_]*$")
dead = []
seams_used = set()
for name, sites in sorted(entries.items()):
    if name == "main" or name.startswith(("operator", "~", "__anon")) or name in LIBRARY_HOOKS:
        continue
    if MACRO.match(name):  # the toolkit's declaration macros (wxDECLARE_EVENT_TABLE ...), read as functions
        continue
    if program[name] > len(sites):
        continue
    if any(props & SKIPPED or scope.split("::")[-1] == name for _, _, scope, props in sites):
        continue
    if any(is_seam(path, number) for path, number, _, _ in sites):
        continue
    path, number, scope, _ = min(sites)
    full = (scope + "::" if scope else "") + name
    if full in listed_seams and others[name]:
        seams_used.add(full)
        continue
    dead.append((path, number, full, name))

stale = sorted(listed_seams - seams_used)
for full in stale:
    print(f"{SEAMS_FILE}: {full} is no longer a test seam (the program calls it, no test does, or it is gone): "
          "remove its line")

for path, number, full, name in sorted(dead):
    note = ""
    if SHOW_USERS and others[name]:
        note = "  (called by tests, benchmarks or fuzz targets)"
    print(f"{path}:{number}: {full} is called by nothing in the program{note}")
if dead:
    print(f"{len(dead)} functions that nothing calls: remove them, or name one that tests need as a test seam")
sys.exit(1 if dead or stale else 0)
PY
