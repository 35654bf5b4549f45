#!/usr/bin/python3
"""What a tool wrote stays out of the terminal's history in kitty and in
alacritty: KOLVE runs a tool that writes lines, comes back, the window is
made smaller and larger again, Q ends KOLVE, and the terminal's history and
screen are read back. Above the exit notice there must be no line of the
tool's (those two terminals push the lines of their normal screen into the
history on a resize, alacritty also when that screen is cleared).

Each runs under a virtual X display with software GL; a test whose terminal
is not installed is skipped (exit status 77).

Usage: scrollback_test.py kitty|alacritty KOLVE
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77

DEFAULT_CFG = b"".join(line + b"\r\n" for line in [
    b"KOLVE Version 1.06", b"1", b"-1", b"2", b"3",
    b"C:\\ATARI\\XF\\XFORMER.EXE", b"C:\\ATARI\\SIO2PC\\SIO2PC2.COM",
    b"C:\\ATARI\\APE\\APE107.EXE", b"C:\\ATARI\\XLIT\\ATARI.EXE",
    b"0", b"1", b"C:\\ATARI\\IMAGES\\"])

# The tool leaves a mark in the folder it runs in once it is done.
TOOL = (b"#!/bin/sh\nfor n in 1 2 3 4 5 6 7 8; do echo \"TOOL LINE $n\"; done\nsleep 1\n"
        b": > ../../tool-ran\n")
NOTICE = "KOLVE-Launcher [VERSION 1.06]"


class Failure(Exception):
    pass


def lay_out(work, kolve):
    """Drive C: with a start folder, the tool at PC XFormer's path, and the
    script the terminal runs: KOLVE, then a mark once it has ended."""
    os.makedirs(os.path.join(work, "ATARI", "XF"))
    os.makedirs(os.path.join(work, "ATARI", "IMAGES"))
    with open(os.path.join(work, "KOLVE.CFG"), "wb") as f:
        f.write(DEFAULT_CFG)
    with open(os.path.join(work, "ATARI", "IMAGES", "GAME.ATR"), "wb") as f:
        f.write(b"\0" * 92176)
    tool = os.path.join(work, "ATARI", "XF", "XFORMER.EXE")
    with open(tool, "wb") as f:
        f.write(TOOL)
    os.chmod(tool, 0o755)
    script = os.path.join(work, "run.sh")
    with open(script, "w") as f:
        f.write("#!/bin/sh\ncd '%s'\nKOLVE_DRIVES='C=%s' LANG=C.UTF-8 TERM=xterm-256color '%s'\n"
                "echo KOLVE-ENDED\n: > kolve-ended\nsleep 3\n" % (work, work, kolve))
    os.chmod(script, 0o755)
    return script


class Display:
    """Xvfb on a display number of its own choosing."""

    def __init__(self):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise Failure("Xvfb did not start")
            number += chunk
        os.close(read)
        self.name = ":" + number.decode().strip()

    def close(self):
        self.process.terminate()
        self.process.wait()


def wait_until(predicate, what, timeout=20.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if predicate():
            return
        time.sleep(0.1)
    raise Failure("timed out waiting for " + what)


def check_history(lines):
    """The lines from the oldest in the history down to the screen's last."""
    text = "\n".join(lines)
    if NOTICE not in text:
        raise Failure("no exit notice:\n" + text)
    above = text[:text.index(NOTICE)]
    for mark in ("TOOL LINE", "Spawning:"):
        if mark in above:
            raise Failure("the tool's output stays above the exit notice:\n" + text)


def run_kitty(work, kolve, env):
    script = lay_out(work, kolve)
    socket = "unix:" + os.path.join(work, "kitty.sock")
    terminal = subprocess.Popen(
        ["kitty", "--config", "NONE", "-o", "allow_remote_control=yes",
         "-o", "remember_window_size=no", "-o", "initial_window_width=80c",
         "-o", "initial_window_height=25c", "--listen-on", socket, script],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def kitty(*args):
        return subprocess.run(["kitty", "@", "--to", socket, *args], env=env,
                              capture_output=True, text=True).stdout

    def text():
        return kitty("get-text", "--match", "all", "--extent", "all")

    try:
        wait_until(lambda: "Files:" in text(), "the main screen", timeout=60)
        kitty("send-text", "--match", "all", "\\x1bOP")  # F1
        wait_until(lambda: "TOOL LINE 8" in text(), "the tool's output")
        wait_until(lambda: "Files:" in text(), "the main screen after the tool")
        kitty("resize-os-window", "--width", "50", "--height", "6", "--unit", "cells")
        time.sleep(1)
        kitty("resize-os-window", "--width", "120", "--height", "30", "--unit", "cells")
        time.sleep(1)
        kitty("send-text", "--match", "all", "q")
        wait_until(lambda: "KOLVE-ENDED" in text(), "the end of KOLVE")
        check_history(text().split("\n"))
    finally:
        terminal.terminate()
        terminal.wait()


def grid_lines(path):
    """The lines alacritty's reference-test grid holds, the oldest first."""
    with open(path) as f:
        raw = json.load(f)["raw"]
    inner, zero = raw["inner"], raw["zero"]
    lines = []
    for i in range(raw["len"]):
        row = inner[(zero + i) % len(inner)]
        cells = row["inner"] if isinstance(row, dict) else row
        lines.append("".join(c["c"] if isinstance(c, dict) else str(c) for c in cells).rstrip())
    return lines[::-1]


def run_alacritty(work, kolve, env):
    script = lay_out(work, kolve)
    # On its end a reference test writes the whole grid, history included.
    terminal = subprocess.Popen(
        ["alacritty", "--ref-test", "-o", "window.dimensions.columns=80",
         "-o", "window.dimensions.lines=25", "-o", "scrolling.history=200",
         "--title", "kolve-scrollback", "-e", script],
        env=env, cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def xdotool(*args):
        return subprocess.run(["xdotool", *args], env=env, capture_output=True,
                              text=True).stdout.strip()

    def marked(name):
        return lambda: os.path.exists(os.path.join(work, name))

    try:
        window = []
        wait_until(lambda: window.extend(xdotool("search", "--name", "kolve-scrollback").split())
                   or window, "the alacritty window", timeout=60)
        # Alacritty gives no way to read its screen while it runs: the keys
        # go in as they are taken, and the tool's mark says it ran. Keys
        # typed before KOLVE is ready wait in the terminal for it.
        xdotool("key", "--window", window[0], "F1")
        wait_until(marked("tool-ran"), "the tool's run", timeout=60)
        time.sleep(1)
        xdotool("windowsize", window[0], "450", "120")
        time.sleep(1)
        xdotool("windowsize", window[0], "1100", "700")
        time.sleep(1)
        xdotool("key", "--window", window[0], "q")
        wait_until(marked("kolve-ended"), "the end of KOLVE", timeout=60)
        terminal.wait(timeout=60)
        check_history(grid_lines(os.path.join(work, "grid.json")))
    finally:
        if terminal.poll() is None:
            terminal.terminate()
            terminal.wait()


TESTS = {"kitty": run_kitty, "alacritty": run_alacritty}


def main():
    name, kolve = sys.argv[1], os.path.abspath(sys.argv[2])
    needed = [name, "Xvfb"] + (["xdotool"] if name == "alacritty" else [])
    missing = [program for program in needed if shutil.which(program) is None]
    if missing:
        print("skipped: %s not installed" % ", ".join(missing))
        return SKIP
    work = tempfile.mkdtemp(prefix="kolve-scrollback-")
    display = Display()
    env = dict(os.environ, DISPLAY=display.name, LIBGL_ALWAYS_SOFTWARE="1", HOME=work)
    env.pop("TMUX", None)
    try:
        TESTS[name](work, kolve, env)
        print("PASS", name)
        return 0
    except Failure as failure:
        print("FAIL", name + ":", failure)
        return 1
    finally:
        display.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
