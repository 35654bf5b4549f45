#!/usr/bin/env python3
"""Tests write only inside their own temporary folders.

    tree_check.py before|after SOURCE_DIR WORK_DIR

Every test runs in WORK_DIR, an empty folder: `before` makes it afresh and
notes the files of the source tree that git does not track; `after` fails
when anything was left in WORK_DIR or the source tree gained such a file
while the tests ran (a test that wrote through a relative path, or into the
repository, by mistake).
"""
import os
import shutil
import subprocess
import sys


def untracked(source):
    try:
        result = subprocess.run(
            ["git", "-C", source, "ls-files", "--others", "--exclude-standard", "-z"],
            capture_output=True, check=True)
    except (OSError, subprocess.CalledProcessError):
        return None  # not a git checkout: only the working folder is checked
    return sorted(name for name in result.stdout.decode("utf-8", "replace").split("\0") if name)


def main():
    mode, source, work = sys.argv[1:4]
    noted = work + ".untracked"
    if mode == "before":
        # Emptied, not made again: ctest lists the tests from inside it.
        os.makedirs(work, exist_ok=True)
        for name in os.listdir(work):
            path = os.path.join(work, name)
            if os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path)
            else:
                os.remove(path)
        names = untracked(source)
        with open(noted, "w", encoding="utf-8") as out:
            out.write("\n".join(names) if names is not None else "\0")
        return 0
    faults = []
    left = sorted(os.listdir(work)) if os.path.isdir(work) else []
    if left:
        faults.append("left in the tests' working folder %s: %s" % (work, ", ".join(left)))
    try:
        with open(noted, encoding="utf-8") as saved:
            text = saved.read()
    except OSError:
        text = "\0"
    names = untracked(source)
    if text != "\0" and names is not None:
        known = set(text.split("\n")) if text else set()
        new = [name for name in names if name not in known]
        if new:
            faults.append("written into the source tree: " + ", ".join(new[:20]))
    for fault in faults:
        print("FAIL:", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
