"""The first screen of a fresh clone: the repository's committed state
cloned into a folder of its own, and `make run` started there in an 80x25
pseudo-terminal with every package already installed; the seconds until the
configuration screen of the first start is on the screen. Prints one JSON
object.

Usage: first_screen.py REPOSITORY WORK_DIR
"""

import json
import os
import re
import subprocess
import sys
import time

import terminal_session


def targets_built(log):
    """The build steps ninja ran, from its "[n/m]" status lines."""
    return max((int(m) for m in re.findall(r"\[\d+/(\d+)\]", log)), default=0)


def main():
    repository, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    clone = os.path.join(work, "clone")
    subprocess.run(["git", "clone", "--quiet", "--no-hardlinks", repository, clone], check=True)
    jobs = os.cpu_count()
    load_before = os.getloadavg()[0]
    env = dict(os.environ, TERM="xterm-256color", JOBS=str(jobs))
    session = terminal_session.Session(["make", "run"], clone, env)
    log = []
    seen = lambda s: "KOLVE Configuration Screen" in s.text()
    original_feed = session.feed

    def feed(data):
        log.append(data.decode("latin-1"))
        original_feed(data)

    session.feed = feed
    try:
        done = session.pump(seen, timeout=600, quiet=0.5)
    except (EOFError, TimeoutError) as ended:
        # make run stopped, or never showed the screen: what it said is
        # the figure, so that the rest of the run is kept.
        session.close(b"")
        said = [line.rstrip() for line in "".join(log).replace("\r", "\n").splitlines() if line.strip()]
        print(json.dumps({"failed": type(ended).__name__, "said": said[-5:], "jobs": jobs,
                          "load_before": load_before, "load_after": os.getloadavg()[0]}))
        return
    seconds = done - session.start
    session.send(b"\x1b")
    session.drain(0.5)
    session.close(b"Q")
    print(json.dumps({"seconds": seconds, "jobs": jobs, "targets": targets_built("".join(log)),
                      "load_before": load_before, "load_after": os.getloadavg()[0]}))


if __name__ == "__main__":
    main()
