#!/usr/bin/env python3
"""The world rule, checked on the built libraries: every mutable object with static storage in the
project's static archives (nm's b/B/d/D symbols, and u for the inline and template statics gcc
marks unique) must be on the short allow-list (tests/statics/allowed.txt) of what is process-wide
on purpose. Read-only data placed in .data.rel.ro or .rodata is not state and is left out, as are
the library headers' own statics (std, fmt, nlohmann, spdlog, CLI11, Bullet). A new one fails with its name, its
object file and where it should go instead (a world's slot, WorldOne).

    usage: static_state_check.py ALLOWED_LIST ARCHIVE...
"""
import re
import subprocess
import sys

STATE_CLASSES = set("bBdDu")
READ_ONLY_SECTIONS = (".data.rel.ro", ".rodata")
FOREIGN = re.compile(r"^(__tls_guard$|std::|__gnu_cxx::|fmt::|nlohmann::|spdlog::|CLI::|bt[A-Z]|DW\.ref\.|guard variable for |"
                     r"typeinfo |vtable |construction vtable |VTT )")


def load_allowed(path):
    rules = []
    for n, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.rstrip("\n")
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        parts = [p.strip() for p in re.split(r"\s+\|\s+", line.strip(), maxsplit=2)]
        if len(parts) != 3 or not parts[2]:
            sys.exit(f"{path}:{n}: expected 'object file regex | symbol regex | why it is process-wide'")
        rules.append((re.compile(parts[0]), re.compile(parts[1]), f"{path}:{n}"))
    return rules


def symbols(archive):
    out = subprocess.run(["nm", "-C", "--defined-only", "-f", "sysv", archive],
                         check=True, capture_output=True, text=True).stdout
    member = "?"
    for line in out.splitlines():
        m = re.match(r"Symbols from .*\[(.*)\]:", line)
        if m:
            member = m.group(1)
            continue
        cols = line.split("|")
        if len(cols) < 7:
            continue
        name, cls, section = cols[0].strip(), cols[2].strip(), cols[6].strip()
        if cls not in STATE_CLASSES or section.startswith(READ_ONLY_SECTIONS) or FOREIGN.match(name):
            continue
        yield member, name, section


def main():
    rules = load_allowed(sys.argv[1])
    used = set()
    unlisted = []
    for archive in sys.argv[2:]:
        for member, name, section in symbols(archive):
            hit = next((r for r in rules if r[0].search(member) and r[1].search(name)), None)
            if hit:
                used.add(hit[2])
            else:
                unlisted.append(f"  {archive.rsplit('/', 1)[-1]}[{member}] {name} ({section})")
    stale = [r[2] for r in rules if r[2] not in used]
    for s in sorted(set(unlisted)):
        print(s)
    if unlisted:
        print(f"{len(set(unlisted))} mutable object(s) with static storage are not on the allow-list: state belongs "
              "to a world (WorldOne, WorldLocal, WorldRef, WorldValue, a WorldService), or, when it truly is the "
              "process's, on tests/statics/allowed.txt with the reason")
    for s in stale:
        print(f"{s}: this entry matches nothing any more; remove it")
    return 1 if unlisted or stale else 0


if __name__ == "__main__":
    sys.exit(main())
