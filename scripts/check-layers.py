#!/usr/bin/env python3
"""The floors of the program, checked over its #include lines.

Each folder is a subsystem on a floor. A file may include its own folder,
the folders of lower floors, and other folders of its own floor as long as
the folders of one floor never include each other in a circle. Nothing below
shell/ includes shell/. Exits 1 and names every offending include otherwise.
"""

import pathlib
import re
import sys

FLOORS = {
    "platform": 0,
    "core": 1,
    "disk": 1,
    "config": 2,
    "browser": 2,
    "database": 2,
    "launch": 2,
    "shell": 3,
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(path):
    return path.split("/", 1)[0]


def includes(root):
    """(including folder, included folder, file, header) for each project include."""
    for folder in FLOORS:
        for source in sorted((root / folder).rglob("*")):
            if source.suffix not in (".cpp", ".h"):
                continue
            name = source.relative_to(root).as_posix()
            for header in INCLUDE.findall(source.read_text(encoding="utf-8", errors="replace")):
                target = folder_of(header)
                if target in FLOORS:
                    yield folder, target, name, header


def find_circle(edges):
    """A circle in the folder graph as a list of folders, or None."""
    state = {}

    def visit(node, trail):
        state[node] = "open"
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == "open":
                return trail[trail.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt, trail + [nxt])
                if found:
                    return found
        state[node] = "done"
        return None

    for start in sorted(edges):
        if start not in state:
            found = visit(start, [start])
            if found:
                return found
    return None


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    faults = []
    edges = {}
    for folder, target, name, header in includes(root):
        if folder == target:
            continue
        if FLOORS[target] > FLOORS[folder]:
            faults.append(f"{name}: includes {header} from a higher floor")
        elif FLOORS[target] == FLOORS[folder]:
            edges.setdefault(folder, set()).add(target)
    circle = find_circle(edges)
    if circle:
        faults.append("folders include each other in a circle: " + " -> ".join(circle))
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
