#!/usr/bin/env python3
"""The floor check on small trees of its own: it passes a sound tree and
names an include from a higher floor and a circle between folders."""

import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-layers.py"

CASES = [
    ("a sound tree", {"core/a.h": '#include "platform/console.h"',
                      "browser/b.cpp": '#include "core/a.h"\n#include "database/d.h"'
                                       '\n#include "disk/disk_image.h"',
                      "disk/disk_image.h": '#include "platform/read_only_file.h"',
                      "shell/s.cpp": '#include "browser/b.h"'}, 0, None),
    ("a lower folder including shell/", {"launch/spawn.cpp": '#include "shell/shell.h"'}, 1,
     "launch/spawn.cpp: includes shell/shell.h from a higher floor"),
    ("the floor including a subsystem", {"core/k.cpp": ' #  include "config/config.h"'}, 1,
     "core/k.cpp: includes config/config.h from a higher floor"),
    ("the disk readers including the browser", {"disk/dos2.cpp": '#include "browser/browser.h"'},
     1, "disk/dos2.cpp: includes browser/browser.h from a higher floor"),
    ("two subsystems in a circle", {"config/c.cpp": '#include "database/d.h"',
                                    "database/d.cpp": '#include "config/c.h"'}, 1,
     "circle: config -> database -> config"),
    ("a longer circle", {"browser/b.cpp": '#include "launch/l.h"',
                         "launch/l.cpp": '#include "database/d.h"',
                         "database/d.h": '#include "browser/b.h"'}, 1,
     "circle: browser -> launch -> database -> browser"),
]


def main():
    failed = 0
    for name, files, code, message in CASES:
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                target = pathlib.Path(root, path)
                target.parent.mkdir(parents=True, exist_ok=True)
                target.write_text(text + "\n")
            run = subprocess.run([sys.executable, str(CHECK), root], capture_output=True,
                                 text=True)
            if run.returncode != code or (message and message not in run.stderr):
                print(f"FAIL {name}: exit {run.returncode}, said {run.stderr!r}")
                failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
