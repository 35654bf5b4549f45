#!/usr/bin/python3
"""KOLVE on a real terminal: each test starts a program in a detached tmux
session of 80x25, sends keys or signals, and reads the pane back.

Usage: terminal_test.py TEST KOLVE KEYECHO
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROWS, COLUMNS = 25, 80

# The configuration a user's first start writes: with it in the start
# folder the launcher goes straight to its main screen.
DEFAULT_CFG = b"".join(line + b"\r\n" for line in [
    b"KOLVE Version 1.06", b"1", b"-1", b"2", b"3",
    b"C:\\ATARI\\XF\\XFORMER.EXE", b"C:\\ATARI\\SIO2PC\\SIO2PC2.COM",
    b"C:\\ATARI\\APE\\APE107.EXE", b"C:\\ATARI\\XLIT\\ATARI.EXE",
    b"0", b"1", b"C:\\ATARI\\IMAGES\\"])
assert len(DEFAULT_CFG) == 161


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Pane:
    """One tmux server of our own with one 80x25 window running a shell."""

    def __init__(self, work, command=None):
        self.work = work
        self.socket = os.path.join(work, "tmux.sock")
        env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", TERM="xterm-256color",
                   KOLVE_DRIVES="C=" + work, PS1="$ ", HOME=work,
                   # A shell hung up at the end writes no history into the
                   # folder while it is being removed.
                   HISTFILE="")
        env.pop("TMUX", None)
        self.env = env
        shell = command or ["/bin/bash", "--norc", "--noprofile", "-i"]
        self.tmux("-f", "/dev/null", "new-session", "-d", "-x", str(COLUMNS), "-y", str(ROWS),
                  "-s", "t", "-c", work, *shell)
        self.tmux("set-option", "-g", "escape-time", "0")

    def tmux(self, *args, check_rc=True):
        result = subprocess.run(["tmux", "-S", self.socket, *args], env=self.env, cwd=self.work,
                                capture_output=True, text=True)
        if check_rc and result.returncode != 0:
            raise Failure("tmux %s: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def keys(self, *keys):
        self.tmux("send-keys", "-t", "t", *keys)

    def literal(self, text):
        self.tmux("send-keys", "-t", "t", "-l", text)

    def screen(self, colours=False):
        args = ["capture-pane", "-p", "-t", "t"] + (["-e"] if colours else [])
        return self.tmux(*args).split("\n")[:ROWS]

    def text(self):
        return "\n".join(self.screen())

    def value(self, name):
        return self.tmux("display-message", "-p", "-t", "t", "#{%s}" % name).strip()

    def wait_for(self, predicate, what, timeout=5.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if predicate():
                return
            time.sleep(0.05)
        raise Failure("timed out waiting for %s; the pane shows:\n%s" % (what, self.text()))

    def wait_text(self, text, timeout=5.0):
        self.wait_for(lambda: text in self.text(), repr(text), timeout)

    def close(self):
        self.tmux("kill-server", check_rc=False)


def children(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return [int(p) for p in f.read().split()]
    except OSError:
        return []


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().split(")")[-1].split()[0] != "Z"
    except OSError:
        return False


def run_in_shell(pane, program):
    """Starts `program` from the pane's interactive shell."""
    pane.wait_for(lambda: pane.screen()[0].startswith("$"), "the shell prompt")
    pane.literal(program + "\n")


def finish_in_shell(pane):
    """Once the program has ended, the shell writes its exit status and the
    terminal's modes into files of the work folder. (Typed as a command of
    its own: an interactive shell drops the rest of a line after Ctrl-C.)"""
    shell = int(pane.value("pane_pid"))
    pane.wait_for(lambda: not children(shell), "the program to end")
    pane.literal("echo $? > status; stty -a > modes\n")


def launcher_pid(pane):
    shell = int(pane.value("pane_pid"))
    found = []
    pane.wait_for(lambda: found.extend(children(shell)) or found, "the program to start")
    return found[0]


def to_main_screen(pane):
    """Waits for the main screen, past the configuration screen should the
    launcher show it."""
    shown = lambda *marks: lambda: any(m in pane.text() for m in marks)
    pane.wait_for(shown("Files:", "Configuration Screen"), "the first screen")
    if "Configuration Screen" in pane.text():
        pane.keys("Escape")
    pane.wait_for(shown("Files:"), "the main screen")


def status(pane):
    if not os.path.exists(os.path.join(pane.work, "status")):
        finish_in_shell(pane)
    path = os.path.join(pane.work, "status")
    pane.wait_for(lambda: os.path.exists(path) and open(path).read().strip(), "the exit status")
    return int(open(path).read())


def expect_sane_terminal(pane):
    path = os.path.join(pane.work, "modes")
    pane.wait_for(lambda: os.path.exists(path) and os.path.getsize(path) > 0, "the terminal modes")
    modes = open(path).read().split()
    for flag in ("icanon", "echo", "isig", "icrnl", "opost"):
        check(flag in modes, "terminal flag %s is off after the end: %s" % (flag, " ".join(modes)))
    check(pane.value("alternate_on") == "0", "the terminal is still on its alternate screen")
    check(pane.value("cursor_flag") == "1", "the cursor is hidden after the end")


def write_configuration(work):
    """KOLVE.CFG with the defaults, and the start folder it names: a start
    folder that is not there is said at start-up, before the main screen."""
    with open(os.path.join(work, "KOLVE.CFG"), "wb") as f:
        f.write(DEFAULT_CFG)
    os.makedirs(os.path.join(work, "ATARI", "IMAGES"), exist_ok=True)


def start_launcher(work, kolve):
    write_configuration(work)
    pane = Pane(work)
    run_in_shell(pane, kolve)
    return pane


# --- the tests ---------------------------------------------------------------

def test_quit_leaves_exit_notice(work, kolve, keyecho):
    pane = start_launcher(work, kolve)
    to_main_screen(pane)
    pane.keys("q")
    check(status(pane) == 0, "exit status %d after Q" % status(pane))
    expect_sane_terminal(pane)


def test_exit_notice_stays_on_the_terminal(work, kolve, keyecho):
    write_configuration(work)
    pane = Pane(work)
    run_in_shell(pane, kolve)
    to_main_screen(pane)
    pane.keys("q")
    status(pane)
    pane.wait_for(lambda: pane.value("alternate_on") == "0", "the normal screen")
    rows = pane.screen()
    title = next((r for r in rows if "KOLVE-Launcher [VERSION 1.06]" in r), None)
    check(title is not None, "no exit notice on the terminal:\n" + "\n".join(rows))
    check(title.index("KOLVE-Launcher") == 10, "title in column %d" % (title.index("KOLVE-Launcher") + 1))
    top = rows.index(title) - 1
    check(top == 0 and rows[0].startswith(" \u2554\u2550"), "the notice does not start on row 1:\n" + "\n".join(rows))
    # The shell's next prompt stands on the line below the notice.
    last = max(i for i, r in enumerate(rows[:10]) if "\u255d" in r)
    pane.wait_for(lambda: pane.screen()[last + 1].startswith("$"), "the prompt below the notice")
    coloured = pane.screen(colours=True)[rows.index(title)]
    yellow = coloured.find("VERSION")
    check(yellow > 0 and ("93m" in coloured[:yellow] or "1;33m" in coloured[:yellow] or "33;1m" in coloured[:yellow]),
          "VERSION 1.06 is not yellow: %r" % coloured)


def test_keys_are_decoded(work, kolve, keyecho):
    pane = Pane(work, [keyecho])
    pane.wait_text("KEYS:")
    cases = [
        (["F1"], "00 3B"), (["M-1"], "00 78"), (["M-8"], "00 7F"), ("£", "9C"),
        (["F4"], "00 3E"), (["F5"], "00 3F"), (["F10"], "00 44"),
        (["Up"], "00 48"), (["Down"], "00 50"), (["Left"], "00 4B"), (["Right"], "00 4D"),
        (["Home"], "00 47"), (["End"], "00 4F"), (["PPage"], "00 49"), (["NPage"], "00 51"),
        (["Enter"], "0D"), (["BSpace"], "08"), (["Escape"], "1B"), ("A", "41"),
    ]
    expected = []
    for keys, codes in cases:
        if isinstance(keys, str):
            pane.literal(keys)
        else:
            pane.keys(*keys)
        expected.append(codes)
        want = " ".join(expected)
        pane.wait_for(lambda: want in pane.text().replace("\n", ""), "%s giving %s" % (keys, codes), 3.0)


def test_typed_ahead_keys_keep_their_order(work, kolve, keyecho):
    pane = Pane(work, [keyecho])
    pane.wait_text("KEYS:")
    pane.tmux("send-keys", "-t", "t", "F1", "M-1", "b", "Down", "Enter")
    pane.literal("£")
    want = "00 3B 00 78 62 00 50 0D 9C"
    pane.wait_for(lambda: want in pane.text().replace("\n", ""), want, 3.0)


def signal_test(signum, expected_status):
    def test(work, kolve, keyecho):
        pane = start_launcher(work, kolve)
        to_main_screen(pane)
        os.kill(launcher_pid(pane), signum)
        check(status(pane) == expected_status, "exit status %d after signal %d" % (status(pane), signum))
        expect_sane_terminal(pane)
    return test


def test_ctrl_c_ends_sane(work, kolve, keyecho):
    pane = start_launcher(work, kolve)
    to_main_screen(pane)
    pane.keys("C-c")
    check(status(pane) == 128 + signal.SIGINT, "exit status %d after Ctrl-C" % status(pane))
    expect_sane_terminal(pane)


def test_suspend_and_continue(work, kolve, keyecho):
    pane = start_launcher(work, kolve)
    to_main_screen(pane)
    before = pane.screen(colours=True)
    pane.keys("C-z")
    pane.wait_text("Stopped")
    check(pane.value("alternate_on") == "0", "the screen stays in screen mode while stopped")
    check(pane.value("cursor_flag") == "1", "the cursor is hidden while stopped")
    pane.literal("stty -a > stopped; fg\n")
    pane.wait_for(lambda: pane.screen(colours=True) == before, "the whole screen back")
    modes = open(os.path.join(work, "stopped")).read().split()
    check("icanon" in modes and "echo" in modes, "terminal not in normal mode while stopped")
    pane.keys("q")
    check(status(pane) == 0, "exit status %d after Q" % status(pane))


def test_small_terminal_shows_notice(work, kolve, keyecho):
    pane = start_launcher(work, kolve)
    to_main_screen(pane)
    before = pane.screen()
    pane.tmux("resize-window", "-t", "t", "-x", "60", "-y", "20")
    pane.wait_text("needs a terminal of 80x25")
    pane.tmux("resize-window", "-t", "t", "-x", str(COLUMNS), "-y", str(ROWS))
    pane.wait_for(lambda: pane.screen() == before, "the screen repainted")
    pane.keys("q")
    check(status(pane) == 0, "exit status %d after Q" % status(pane))


def test_keys_while_too_small_do_nothing(work, kolve, keyecho):
    pane = Pane(work, [keyecho])
    pane.wait_text("KEYS:")
    pane.tmux("resize-window", "-t", "t", "-x", "60", "-y", "20")
    pane.wait_text("needs a terminal of 80x25")
    pane.literal("!ab")
    pane.keys("Down", "F3", "M-1")
    time.sleep(0.3)  # read while the notice is up, not after the resize below
    pane.tmux("resize-window", "-t", "t", "-x", str(COLUMNS), "-y", str(ROWS))
    pane.wait_text("KEYS:")
    pane.literal("x")
    pane.wait_text("78")
    check(pane.screen()[1].strip() == "78", "keys typed while too small acted:\n" + pane.text())


def test_dumb_terminal_is_refused(work, kolve, keyecho):
    """A terminal that cannot place the cursor: one line on standard error,
    status 1, and no file written, not even on a first start."""
    import pty
    import select
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(work)
        err = os.open(os.path.join(work, "stderr"), os.O_WRONLY | os.O_CREAT, 0o600)
        os.dup2(err, 2)
        env = dict(os.environ, TERM="dumb", KOLVE_DRIVES="C=" + work, LANG="C.UTF-8")
        os.execve(kolve, [kolve], env)
    output, status = b"", None
    deadline = time.time() + 5.0
    while time.time() < deadline:
        if not select.select([fd], [], [], 0.1)[0]:
            done, status = os.waitpid(pid, os.WNOHANG)
            if done:
                break
            status = None
            continue
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            chunk = b""
        if not chunk:
            break
        output += chunk
    else:
        os.kill(pid, signal.SIGKILL)
        raise Failure("still running on a dumb terminal; it wrote %r" % output[:200])
    if status is None:
        _, status = os.waitpid(pid, 0)
    os.close(fd)
    check(os.WIFEXITED(status) and os.WEXITSTATUS(status) == 1, "exit status %r" % status)
    with open(os.path.join(work, "stderr")) as f:
        lines = f.read().splitlines()
    check(len(lines) == 1 and '"dumb"' in lines[0] and "cup" in lines[0],
          "standard error: %r" % lines)
    check(output == b"", "written to the terminal: %r" % output)
    check(sorted(os.listdir(work)) == ["stderr"], "files made: %r" % os.listdir(work))


def busy_test(signals, expected_status, earliest, latest):
    """A request to end while the program is busy (not waiting for a key)
    is acted on at the next key wait; a second one ends it at once."""
    def test(work, kolve, keyecho):
        pane = Pane(work)
        run_in_shell(pane, keyecho)
        pane.wait_text("KEYS:")
        pid = launcher_pid(pane)
        pane.literal("w")
        busy = os.path.join(work, "busy")
        pane.wait_for(lambda: os.path.exists(busy), "the program to be busy")
        started = time.time()
        for signum in signals:
            os.kill(pid, signum)
            time.sleep(0.05)
        deadline = started + 5.0
        while alive(pid) and time.time() < deadline:
            time.sleep(0.02)
        took = time.time() - started
        check(not alive(pid), "still running")
        check(earliest <= took < latest, "took %.1f s to end" % took)
        check(status(pane) == expected_status, "exit status %d" % status(pane))
        expect_sane_terminal(pane)
    return test


TOOL = b"#!/bin/sh\necho TOOL RUNNING\nread line\necho TOOL DONE\n"


def start_tool(work, kolve, script=TOOL):
    """The launcher at its main screen, then F1 runs a stand-in PC XFormer
    (by default one that waits for a line)."""
    tool = os.path.join(work, "ATARI", "XF", "XFORMER.EXE")
    os.makedirs(os.path.dirname(tool))
    os.makedirs(os.path.join(work, "ATARI", "IMAGES"))
    with open(tool, "wb") as f:
        f.write(script)
    os.chmod(tool, 0o755)
    pane = start_launcher(work, kolve)
    to_main_screen(pane)
    pane.keys("F1")
    pane.wait_text("TOOL RUNNING")
    check(pane.screen()[1].startswith("Spawning: C:\\ATARI\\XF\\XFORMER.EXE"),
          "no Spawning line above the tool:\n" + pane.text())
    return pane


def test_sigterm_while_a_tool_runs(work, kolve, keyecho):
    """The request to end waits for the tool, then ends the launcher."""
    pane = start_tool(work, kolve)
    os.kill(launcher_pid(pane), signal.SIGTERM)
    time.sleep(0.2)
    check("TOOL DONE" not in pane.text(), "the tool was ended too")
    pane.literal("\n")
    check(status(pane) == 128 + signal.SIGTERM, "exit status %d" % status(pane))
    expect_sane_terminal(pane)


def test_ctrl_c_while_a_tool_runs(work, kolve, keyecho):
    """Ctrl-C belongs to the tool: it ends, the launcher's screen comes back."""
    pane = start_tool(work, kolve)
    pane.keys("C-c")
    pane.wait_text("Files:")
    pane.keys("q")
    check(status(pane) == 0, "exit status %d after Q" % status(pane))


def test_suspend_while_a_tool_runs(work, kolve, keyecho):
    """Ctrl-Z stops the tool and the launcher together; fg goes on with both."""
    pane = start_tool(work, kolve)
    pane.keys("C-z")
    pane.wait_text("Stopped")
    pane.literal("fg\n")
    time.sleep(0.3)
    pane.literal("\n")
    pane.wait_text("Files:")
    check(pane.value("alternate_on") == "1", "the screen did not come back")
    pane.keys("q")
    check(status(pane) == 0, "exit status %d after Q" % status(pane))


def test_keys_typed_while_a_tool_runs(work, kolve, keyecho):
    """A key the tool leaves unread is the launcher's afterwards: Q ends it."""
    pane = start_tool(work, kolve, b"#!/bin/sh\necho TOOL RUNNING\nsleep 1\n")
    pane.literal("q")
    check(status(pane) == 0, "exit status %d" % status(pane))
    expect_sane_terminal(pane)


def hangup_test(ignore_hangup):
    """The terminal goes away under the launcher: it ends within seconds,
    through SIGHUP or, where that is ignored, through the failing read."""
    def test(work, kolve, keyecho):
        write_configuration(work)
        trap = "trap '' HUP; " if ignore_hangup else ""
        script = trap + "%s; echo $? > status" % kolve
        pane = Pane(work, ["/bin/bash", "--norc", "-c", script])
        to_main_screen(pane)
        pid = launcher_pid(pane)
        pane.close()
        deadline = time.time() + 3.0
        while alive(pid) and time.time() < deadline:
            time.sleep(0.05)
        check(not alive(pid), "the launcher still runs after its terminal closed")
        if ignore_hangup:
            path = os.path.join(work, "status")
            deadline = time.time() + 3.0
            while not (os.path.exists(path) and open(path).read().strip()) and time.time() < deadline:
                time.sleep(0.05)
            check(open(path).read().strip() == "0", "a closed terminal did not end as Q does")
    return test


TESTS = {
    "quit": test_quit_leaves_exit_notice,
    "exit_notice": test_exit_notice_stays_on_the_terminal,
    "keys": test_keys_are_decoded,
    "typeahead": test_typed_ahead_keys_keep_their_order,
    "sigterm": signal_test(signal.SIGTERM, 128 + signal.SIGTERM),
    "sighup": signal_test(signal.SIGHUP, 128 + signal.SIGHUP),
    "sigquit": signal_test(signal.SIGQUIT, 128 + signal.SIGQUIT),
    "ctrl_c": test_ctrl_c_ends_sane,
    "suspend": test_suspend_and_continue,
    "small_terminal": test_small_terminal_shows_notice,
    "small_terminal_keys": test_keys_while_too_small_do_nothing,
    "dumb_terminal": test_dumb_terminal_is_refused,
    "sigterm_busy": busy_test([signal.SIGTERM], 128 + signal.SIGTERM, 1.0, 4.0),
    "sigterm_twice_busy": busy_test([signal.SIGTERM, signal.SIGTERM], 128 + signal.SIGTERM, 0.0, 1.0),
    "sigterm_tool": test_sigterm_while_a_tool_runs,
    "ctrl_c_tool": test_ctrl_c_while_a_tool_runs,
    "suspend_tool": test_suspend_while_a_tool_runs,
    "typeahead_tool": test_keys_typed_while_a_tool_runs,
    "terminal_closed": hangup_test(False),
    "terminal_closed_hup_ignored": hangup_test(True),
}


def main():
    name, kolve, keyecho = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    if shutil.which("tmux") is None:
        print("tmux is missing (scripts/install-deps.sh installs it)")
        return 1
    work = tempfile.mkdtemp(prefix="kolve-term-")
    try:
        TESTS[name](work, kolve, keyecho)
        print("PASS", name)
        return 0
    except Failure as failure:
        print("FAIL", name + ":", failure)
        return 1
    finally:
        subprocess.run(["tmux", "-S", os.path.join(work, "tmux.sock"), "kill-server"],
                       capture_output=True)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
