#!/usr/bin/env python3
"""The floors of the program, checked over its #include lines.

Each folder is a subsystem on a floor; platform/ is the ground floor, and
its rooms count as folders of their own. A file may include its own folder,
the folders of lower floors, and other folders of its own floor as long as
the folders of one floor never include each other in a circle; nor do the
files of one folder, a header and its source counting as one. Nothing below
shell/ includes shell/, every file of platform/ lies in one of its rooms, and
platform/dospath/, which the installed tools link alone, includes nothing
else of the project; the terminal is chosen in one place, and no other file
includes platform/terminal/. Exits 1 and names every offending include otherwise.
"""

import pathlib
import re
import sys

FLOORS = {
    "platform/dospath": 0,
    "platform/console": 0,
    "platform/terminal": 0,
    "platform/dos": 0,
    "platform/host": 0,
    "core": 1,
    "disk": 1,
    "config": 2,
    "browser": 2,
    "database": 2,
    "launch": 2,
    "shell": 3,
}
# Folders that others may include but that include no other folder.
ALONE = {"platform/dospath"}
# Rooms that only these files may include from outside.
CHOSEN_IN = {"platform/terminal": {"shell/main.cpp"}}
# Folders that hold nothing of their own but rooms.
HOUSES = {"platform"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(path):
    """The folder of FLOORS that holds a project path; its top folder when none
    does; None outside the program."""
    parts = path.split("/")
    for depth in range(len(parts) - 1, 0, -1):
        folder = "/".join(parts[:depth])
        if folder in FLOORS:
            return folder
    return parts[0] if parts[0] in HOUSES else None


def sources(root):
    """Every source file of the program, by its path from the root."""
    tops = sorted({folder.split("/", 1)[0] for folder in FLOORS})
    for top in tops:
        for source in sorted((root / top).rglob("*")):
            if source.suffix in (".cpp", ".h"):
                yield source.relative_to(root).as_posix(), source


def includes(root):
    """(including folder, included folder, file, header) for each project include."""
    for name, source in sources(root):
        folder = folder_of(name)
        for header in INCLUDE.findall(source.read_text(encoding="utf-8", errors="replace")):
            target = folder_of(header)
            if target is not None:
                yield folder, target, name, header


def find_circle(edges):
    """A circle in a graph of folders or of files as a list of its nodes, or None."""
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


def unit_of(path):
    """A header and its source are one file of the graph: the path without its ending."""
    return path.rsplit(".", 1)[0]


def file_circles(root):
    """For each folder whose files include each other in a circle, that circle."""
    edges = {}
    for folder, target, name, header in includes(root):
        if folder == target and unit_of(name) != unit_of(header):
            edges.setdefault(folder, {}).setdefault(unit_of(name), set()).add(unit_of(header))
    for folder in sorted(edges):
        circle = find_circle(edges[folder])
        if circle:
            yield circle


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    faults = []
    edges = {}
    for name, _ in sources(root):
        if folder_of(name) in HOUSES:
            faults.append(f"{name}: lies in no room of {folder_of(name)}/")
    for folder, target, name, header in includes(root):
        if folder == target or folder in HOUSES:
            continue
        if name not in CHOSEN_IN.get(target, {name}):
            faults.append(f"{name}: includes {header}, but only "
                          + ", ".join(sorted(CHOSEN_IN[target])) + f" includes {target}/")
        if target in HOUSES:
            faults.append(f"{name}: includes {header}, which lies in no room")
        elif folder in ALONE:
            faults.append(f"{name}: includes {header}, but {folder}/ stands alone")
        elif FLOORS[target] > FLOORS[folder]:
            faults.append(f"{name}: includes {header} from a higher floor")
        elif FLOORS[target] == FLOORS[folder]:
            edges.setdefault(folder, set()).add(target)
    circle = find_circle(edges)
    if circle:
        faults.append("folders include each other in a circle: " + " -> ".join(circle))
    for circle in file_circles(root):
        faults.append("files include each other in a circle: " + " -> ".join(circle))
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
