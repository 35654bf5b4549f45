#!/usr/bin/env python3
"""The floor check on small trees of its own: it passes a sound tree and
names an include from a higher floor, a circle between folders, between
the rooms of platform/ or between the files of one folder, a file of
platform/ in no room, dospath including anything else of the project, and
the terminal included anywhere but where it is chosen."""

import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-layers.py"

CASES = [
    ("a sound tree", {"core/a.h": '#include "platform/console/console.h"',
                      "browser/b.cpp": '#include "core/a.h"\n#include "database/d.h"'
                                       '\n#include "disk/disk_image.h"',
                      "disk/disk_image.h": '#include "platform/dos/read_only_file.h"',
                      "platform/dos/read_only_file.h": '#include "platform/dospath/dos_path.h"'
                                                       '\n#include "platform/console/cp437.h"',
                      "platform/host/dosbox.cpp": '#include "platform/dos/dos.h"',
                      "platform/dospath/dos_path.cpp": '#include "platform/dospath/dos_path.h"',
                      "platform/terminal/curses.cpp": '#include "platform/terminal/base.h"'
                                                      '\n#include "platform/console/cp437.h"',
                      "shell/main.cpp": '#include "platform/terminal/terminal.h"',
                      "shell/s.cpp": '#include "browser/b.h"'}, 0, None),
    ("the terminal included by another screen", {"browser/b.cpp":
                                                 '#include "platform/terminal/terminal.h"'}, 1,
     "browser/b.cpp: includes platform/terminal/terminal.h, but only shell/main.cpp includes "
     "platform/terminal/"),
    ("the terminal included by the DOS world", {"platform/dos/d.cpp":
                                                '#include "platform/terminal/terminal_signals.h"'},
     1, "platform/dos/d.cpp: includes platform/terminal/terminal_signals.h, but only "
     "shell/main.cpp includes platform/terminal/"),
    ("a file of platform/ in no room", {"platform/loose.cpp": "int x;"}, 1,
     "platform/loose.cpp: lies in no room of platform/"),
    ("an include of a file in no room", {"core/k.cpp": '#include "platform/dos.h"'}, 1,
     "core/k.cpp: includes platform/dos.h, which lies in no room"),
    ("dospath including the DOS world",
     {"platform/dospath/dos_path.cpp": '#include "platform/dos/dos.h"'}, 1,
     "platform/dospath/dos_path.cpp: includes platform/dos/dos.h, but platform/dospath/ "
     "stands alone"),
    ("dospath including a subsystem", {"platform/dospath/dos_names.cpp": '#include "core/k.h"'},
     1, "platform/dospath/dos_names.cpp: includes core/k.h, but platform/dospath/ stands alone"),
    ("a room including a subsystem", {"platform/dos/dir.cpp": '#include "browser/list.h"'}, 1,
     "platform/dos/dir.cpp: includes browser/list.h from a higher floor"),
    ("two rooms in a circle", {"platform/console/console.cpp": '#include "platform/dos/dos.h"',
                               "platform/dos/program_end.cpp":
                                   '#include "platform/console/console.h"'}, 1,
     "circle: platform/console -> platform/dos -> platform/console"),
    ("a lower folder including shell/", {"launch/spawn.cpp": '#include "shell/shell.h"'}, 1,
     "launch/spawn.cpp: includes shell/shell.h from a higher floor"),
    ("the floor including a subsystem", {"core/k.cpp": ' #  include "config/config.h"'}, 1,
     "core/k.cpp: includes config/config.h from a higher floor"),
    ("the disk readers including the browser", {"disk/dos2.cpp": '#include "browser/browser.h"'},
     1, "disk/dos2.cpp: includes browser/browser.h from a higher floor"),
    ("a header and its source, and files in a line",
     {"platform/dos/file_open.h": '#include "platform/dos/dos.h"',
      "platform/dos/file_open.cpp": '#include "platform/dos/file_open.h"'
                                    '\n#include "platform/dos/dos_world.h"',
      "platform/dos/dos_world.cpp": '#include "platform/dos/dos_world.h"'
                                    '\n#include "platform/dos/fault_words.h"',
      "platform/dos/fault_words.cpp": '#include "platform/dos/fault_words.h"'}, 0, None),
    ("two files of a room in a circle",
     {"platform/dos/dos_world.cpp": '#include "platform/dos/file_open.h"',
      "platform/dos/file_open.cpp": '#include "platform/dos/dos_world.h"'}, 1,
     "files include each other in a circle: platform/dos/dos_world -> platform/dos/file_open"
     " -> platform/dos/dos_world"),
    ("a circle through a header that includes another",
     {"platform/console/console.cpp": '#include "platform/console/console_backend.h"',
      "platform/console/console_backend.h": '#include "platform/console/console.h"'}, 1,
     "files include each other in a circle: platform/console/console -> "
     "platform/console/console_backend -> platform/console/console"),
    ("three files of a folder in a circle",
     {"disk/a.cpp": '#include "disk/b.h"', "disk/b.cpp": '#include "disk/c.h"',
      "disk/c.h": '#include "disk/a.h"'}, 1,
     "files include each other in a circle: disk/a -> disk/b -> disk/c -> disk/a"),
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
