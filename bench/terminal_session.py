"""Measures KOLVE and two terminal file managers the way a user meets them:
the real program in an 80x25 pseudo-terminal, from exec until the screen is
complete, a key until the terminal is up to date, the bytes each key costs,
and the peak resident size. Prints one JSON object.

Usage: terminal_session.py KOLVE_BINARY WORK_DIR [TMPFS_DIR]

The start-ups are measured in folders under WORK_DIR and, when given, in the
same folders under TMPFS_DIR. BENCH_RUNS sets the run count (7);
BENCH_ONLY=keys measures the keys alone, without the start-ups, while
working on what a key costs, and BENCH_DATABASES=10000,100000 only the
databases named.
"""

import json
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import fcntl
import mmap
import termios
import time

import pyte

import worlds

ROWS, COLUMNS = 25, 80
class Session:
    def __init__(self, argv, cwd, env):
        self.screen = pyte.Screen(COLUMNS, ROWS)
        self.stream = pyte.ByteStream(self.screen)
        self.bytes = 0
        # Everything the child does before exec is done here, for every
        # program alike: the program is found along PATH and its
        # environment made. The child reads the clock just before exec and
        # hands it over through a pipe that the exec closes, so that the
        # start-up runs from exec on, whatever the fork and Python cost.
        path = argv[0] if "/" in argv[0] else shutil.which(argv[0])
        env = dict(env, PWD=cwd)
        stamp_read, stamp_write = os.pipe()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.close(stamp_read)
                os.chdir(cwd)
                os.write(stamp_write, struct.pack("d", time.perf_counter()))
                os.execve(path, argv, env)
            finally:
                os._exit(127)
        os.close(stamp_write)
        stamp = b""
        while len(stamp) < 8:
            piece = os.read(stamp_read, 8 - len(stamp))
            if not piece:
                break
            stamp += piece
        os.close(stamp_read)
        self.start = struct.unpack("d", stamp)[0] if len(stamp) == 8 else time.perf_counter()
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))

    def text(self):
        return "\n".join(self.screen.display)

    def pump(self, until, timeout=20.0, quiet=0.25):
        """Reads output until until(self) holds and the program has then
        been quiet for a while; the arrival time (perf_counter) of the last
        chunk of that burst. The emulator only sees the chunks afterwards,
        so that its own cost is not measured."""
        begin = time.perf_counter()
        chunks = []
        done = None
        while True:
            left = timeout - (time.perf_counter() - begin)
            if left <= 0:
                raise TimeoutError(self.text())
            ready, _, _ = select.select([self.fd], [], [], quiet if chunks else left)
            if ready:
                try:
                    data = os.read(self.fd, 65536)
                except OSError:
                    data = b""
                if not data:
                    # The program has gone: what it said last is the message.
                    for _, said in chunks:
                        self.feed(said)
                    raise EOFError(self.text())
                chunks.append((time.perf_counter(), data))
                continue
            for arrived, data in chunks:
                self.feed(data)
                if done is None and until(self):
                    done = arrived
            if done is not None:
                # The picture is complete once the last byte of this burst
                # has arrived: the terminal is then up to date.
                return chunks[-1][0]
            chunks = []

    def feed(self, data):
        self.bytes += len(data)
        try:
            self.stream.feed(data)
        except Exception:  # a sequence the emulator cannot take (mc sends some)
            self.stream = pyte.ByteStream(self.screen)

    def drain(self, quiet=0.15):
        """Reads until the program has been quiet for a while."""
        while True:
            ready, _, _ = select.select([self.fd], [], [], quiet)
            if not ready:
                return
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                return
            if not data:
                return
            self.feed(data)

    def cells(self):
        return [[(c.data, c.fg, c.bg, c.bold) for c in
                 (self.screen.buffer[y][x] for x in range(COLUMNS))] for y in range(ROWS)]

    def send(self, data):
        os.write(self.fd, data)

    def peak_rss_kib(self):
        with open("/proc/%d/status" % self.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return 0

    def close(self, quit_keys):
        try:
            self.send(quit_keys)
            deadline = time.time() + 5
            while time.time() < deadline:
                pid, _ = os.waitpid(self.pid, os.WNOHANG)
                if pid:
                    break
                self.drain(0.05)
            else:
                os.kill(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)
        finally:
            os.close(self.fd)


def changed(before, after):
    return sum(1 for y in range(ROWS) for x in range(COLUMNS) if before[y][x] != after[y][x])


def kolve_env(root):
    env = dict(os.environ)
    env.update({"KOLVE_DRIVES": "C=" + root, "TERM": "xterm-256color", "ESCDELAY": "25"})
    return env


def main_screen_up(session):
    return "F4: Run XLiT!" in session.text() and "D8:" in session.text()


def kolve_once(binary, world, home=None):
    """Seconds to the first complete frame, and the peak resident KiB."""
    s = Session([binary], home or world["home"], kolve_env(world["root"]))
    seconds = s.pump(main_screen_up, timeout=120) - s.start
    rss = s.peak_rss_kib()
    s.close(b"Q")
    return seconds, rss


def nnn_up(session):
    return "/%d " % session.entries in session.screen.display[-1]


# name, argv, the screen that shows the listing, quit keys
OTHERS = [
    ("nnn", ["nnn"], nnn_up, b"q"),
    ("mc", ["mc", "--nosubshell"], lambda x: "UP--DIR" in x.text(), b"\x1b[21~"),
]


def other_once(argv, cwd, up, quit_keys, entries):
    s = Session(argv, cwd, dict(os.environ, TERM="xterm-256color"))
    s.entries = entries
    seconds = s.pump(up, timeout=120) - s.start
    rss = s.peak_rss_kib()
    s.close(quit_keys)
    return seconds, rss


def startups(binary, world, runs):
    """Median start-up and peak resident size of KOLVE and of each file
    manager there is, the programs taking turns run by run (the first in
    each round changing), so that the machine's load of the moment weighs
    on all alike. One run of each before the measured ones warms the
    folder's caches for all."""
    others = [o for o in OTHERS if shutil.which(o[1][0])]
    entries = len(world["dirs"]) + len(world["files"])
    programs = [("kolve", lambda: kolve_once(binary, world))]
    for name, argv, up, quit_keys in others:
        programs.append((name, lambda a=argv, u=up, q=quit_keys: other_once(a, world["images"], u, q, entries)))
    for _, run in programs:
        run()
    taken = {name: [] for name, _ in programs}
    for round_ in range(runs):
        for i in range(len(programs)):
            name, run = programs[(round_ + i) % len(programs)]
            taken[name].append(run())
    return {name: {"seconds": statistics.median(t for t, _ in runs_),
                   "rss_kib": statistics.median(r for _, r in runs_)}
            for name, runs_ in taken.items()}


def mc_label():
    """Which mc the mc column runs: the first line of its version."""
    try:
        out = subprocess.run(["mc", "--version"], capture_output=True, text=True, timeout=20).stdout
    except (OSError, subprocess.SubprocessError):
        return None
    first = out.splitlines()[0].strip() if out.strip() else "mc"
    return "%s (%s)" % (first, " ".join(OTHERS[1][1]))


def full_names_up(session):
    """The L screen has taken the main screen's place and is complete."""
    return "F4: Run XLiT!" not in session.text()


def full_names_opens(binary, world, runs):
    """L on the main screen: the time from the key until the L screen is
    complete, the median of the runs (one before them warms the caches)."""
    times = []
    for _ in range(runs + 1):
        s = Session([binary], world["home"], kolve_env(world["root"]))
        s.pump(main_screen_up, timeout=120)
        s.drain()
        begin = time.perf_counter()
        s.send(b"l")
        times.append(s.pump(full_names_up, timeout=600) - begin)
        s.send(b"\x1b")
        s.pump(main_screen_up, timeout=120)
        s.close(b"Q")
    return statistics.median(times[1:])


def paired_startups(binary, worlds_, runs):
    """Median start-up of KOLVE in each of the worlds, the worlds taking
    turns run by run, so that the load of the moment weighs on each alike."""
    for w in worlds_.values():
        kolve_once(binary, w)
    taken = {name: [] for name in worlds_}
    for _ in range(runs):
        for name, w in worlds_.items():
            taken[name].append(kolve_once(binary, w)[0])
    return {name: statistics.median(t) for name, t in taken.items()}


def first_visits(binary, world, runs):
    """Enter on the folder from its parent: KOLVE browsing C:\\ with the
    cursor on IMAGES, nnn started in the parent with its cursor there; the
    time from the key until the folder's listing is on the screen."""
    entries = len(world["dirs"]) + len(world["files"])
    # The folder's own first row, "..", with the cursor on it: the drive
    # root listed before has none.
    entered = lambda x: x.screen.display[4][3:7] == "\u00bb\u00bb.." and main_screen_up(x)
    kolve, nnn = [], []
    for _ in range(runs):
        s = Session([binary], world["parent_home"], kolve_env(world["root"]))
        s.pump(main_screen_up)
        s.drain()
        begin = time.perf_counter()
        s.send(b"\r")
        kolve.append(s.pump(entered, timeout=120) - begin)
        s.close(b"Q")
        if shutil.which("nnn"):
            s = Session(["nnn"], world["root"], dict(os.environ, TERM="xterm-256color"))
            s.entries = 3
            s.pump(nnn_up)
            s.drain()
            s.entries = entries
            begin = time.perf_counter()
            s.send(b"\r")
            nnn.append(s.pump(nnn_up, timeout=120) - begin)
            s.close(b"q")
    return {"kolve": statistics.median(kolve), "nnn": statistics.median(nnn) if nnn else None}


def row_has_cursor(row):
    """The list cursor's two marks stand in columns 4 and 5 of screen row `row`."""
    return lambda s: s.screen.display[row - 1][3:5] == "\u00bb\u00bb"


def key_costs(binary, root, home, runs):
    """Down, PgDn, B, E and the configuration screen: seconds and bytes; and
    one sequential read of KOLVE.DAT taken in the same rhythm as the keys."""
    s = Session([binary], home, kolve_env(root))
    s.pump(main_screen_up)
    s.drain()
    result = {}
    downs = []
    # End puts the cursor on the drive row (screen row 19); two rows up is
    # the last image but one, and Down then highlights the last image, whose
    # record is the last of KOLVE.DAT.
    s.send(b"\x1b[F")
    s.pump(row_has_cursor(19))
    s.send(b"\x1b[A\x1b[A")
    s.pump(row_has_cursor(17))
    # J rewrites the joystick cell (column 68, row 24) alone and reads no
    # file: the same round trip through the terminal without the lookup.
    # The two are taken in turn, so that the machine's load of the moment
    # weighs on both alike.
    js = []
    reads = []
    database = os.path.join(home, "KOLVE.DAT")
    for _ in range(2 * runs):
        # The read after the same quiet spell as each key, so that it meets
        # the caches and the processor in the state the key meets them in.
        s.drain()
        reads.append(read_once(database))
        s.drain()
        shown = s.screen.display[23][67]
        begin = time.perf_counter()
        s.send(b"j")
        js.append(s.pump(lambda x: x.screen.display[23][67] != shown) - begin)
        s.drain()
        before, picture = s.bytes, s.cells()
        begin = time.perf_counter()
        s.send(b"\x1b[B")
        downs.append(s.pump(row_has_cursor(18)) - begin)
        s.drain()
        result["down_bytes"] = s.bytes - before
        result["down_cells"] = changed(picture, s.cells())
        s.send(b"\x1b[A")
        s.pump(row_has_cursor(17))
    result["down_seconds"] = statistics.median(downs)
    result["j_seconds"] = statistics.median(js)
    result["read_in_rhythm_seconds"] = statistics.median(reads)
    for name, key in [("pgdn", b"\x1b[6~"), ("b", b"b"), ("e", b"e"), ("e_back", b"e")]:
        s.drain()
        before, picture = s.bytes, s.cells()
        s.send(key)
        s.drain(0.3)
        result[name + "_bytes"] = s.bytes - before
        result[name + "_cells"] = changed(picture, s.cells())
    before, picture = s.bytes, s.cells()
    s.send(b"z")
    s.pump(lambda x: "KOLVE Configuration Screen" in x.text())
    s.drain(0.3)
    result["config_bytes"] = s.bytes - before
    result["config_cells"] = changed(picture, s.cells())
    s.send(b"\x1b")
    s.drain(0.3)
    s.send(b"n")
    s.drain(0.3)
    result["peak_rss_kib"] = s.peak_rss_kib()
    s.close(b"Q")
    return result


def dat_reads_per_panel(binary, root, home, keys=10):
    """KOLVE.DAT opens per redrawn panel, from the program's own system
    calls (strace): Down and Up between two images, each key one panel."""
    strace = shutil.which("strace")
    if not strace:
        return None
    log = os.path.join(root, "openat.log")
    s = Session([strace, "-f", "-ttt", "-e", "trace=openat", "-o", log, binary], home, kolve_env(root))
    s.pump(main_screen_up)
    s.send(b"\x1b[F")
    s.pump(row_has_cursor(19))
    s.send(b"\x1b[A\x1b[A")
    s.pump(row_has_cursor(17))
    s.drain()
    begin = time.time()
    for _ in range(keys // 2):
        s.send(b"\x1b[B")
        s.pump(row_has_cursor(18))
        s.send(b"\x1b[A")
        s.pump(row_has_cursor(17))
    end = time.time()
    s.close(b"Q")
    opens = 0
    with open(log) as f:
        for line in f:
            fields = line.split(None, 2)
            if len(fields) == 3 and "KOLVE.DAT" in fields[2] and begin <= float(fields[1]) <= end:
                opens += 1
    return opens / keys


# The plain read's buffer starts a page: the kernel copies there fastest (a
# buffer a few bytes past a page's start, as a fresh bytes object is, makes
# the copy several times slower on some processors).
READ_BUFFER = memoryview(mmap.mmap(-1, 1 << 20))


def read_once(path):
    """Seconds for open, read in 1 MiB pieces, close."""
    begin = time.perf_counter()
    fd = os.open(path, os.O_RDONLY)
    try:
        while os.readv(fd, [READ_BUFFER]):
            pass
    finally:
        os.close(fd)
    return time.perf_counter() - begin


def sequential_read_seconds(path, runs):
    """Back to back: the read with everything warm."""
    return statistics.median(read_once(path) for _ in range(runs))


SIZES = [10, 1025, 10000, 20000, 100000]
# (key, records, write piece, line end): the databases the Down key is
# measured on, every one written in one piece but the one labelled as
# written 8 KiB at a time, as a buffered text writer writes; records ended
# by a lone CR, as KOLVE writes them, or by CR LF, as a DOS editor leaves
# them; and one of the header alone, whose lookup reads next to nothing.
DATABASES = [("header", 0, None, "\r"),
             ("10000", 10000, None, "\r"), ("10000_crlf", 10000, None, "\r\n"),
             ("100000", 100000, None, "\r"), ("100000_crlf", 100000, None, "\r\n"),
             ("1000000", 1000000, None, "\r"), ("1000000_crlf", 1000000, None, "\r\n"),
             ("100000_8k", 100000, 8192, "\r")]
# The file systems the start-ups are measured on: the work folder's (ext4
# here) and tmpfs, where the host's caches weigh more.
FILE_SYSTEMS = ["disk", "tmpfs"]


def runs_at(size, runs):
    """Fewer runs where one start-up costs a second of three programs; three
    times as many in the small folders, where a start-up takes a few
    milliseconds and the two fastest programs lie within the noise of a few
    runs of each other."""
    if size >= 100000:
        return max(3, runs // 2)
    return 3 * runs if size <= 1025 else runs


def file_system_of(path):
    """The file system type that holds path, from /proc/mounts."""
    best, kind = "", "?"
    real = os.path.realpath(path)
    try:
        with open("/proc/mounts") as f:
            for line in f:
                fields = line.split()
                point = fields[1]
                if (real == point or real.startswith(point.rstrip("/") + "/")) and len(point) > len(best):
                    best, kind = point, fields[2]
    except OSError:
        pass
    return kind


def load():
    return os.getloadavg()[0]


def main():
    binary, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    places = {"disk": work}
    if len(sys.argv) > 3:
        places["tmpfs"] = os.path.abspath(sys.argv[3])
    runs = int(os.environ.get("BENCH_RUNS", "7"))
    out = {"cores": os.cpu_count(), "runs": runs, "runs_largest": runs_at(SIZES[-1], runs),
           "runs_small": runs_at(SIZES[0], runs),
           "load_before": load(), "startup": {}, "keys": {}, "reads": {}, "loads": {},
           "file_systems": {name: file_system_of(path) for name, path in places.items()},
           "mc": mc_label() if shutil.which("mc") else None, "full_names": {},
           "affinity": sorted(os.sched_getaffinity(0))}
    only_keys = os.environ.get("BENCH_ONLY") == "keys"
    for place in [] if only_keys else FILE_SYSTEMS:
        if place not in places:
            continue
        out["startup"][place] = {}
        before = load()
        for layout, _ in worlds.LAYOUTS:
            for size in SIZES:
                w = worlds.make_world(os.path.join(places[place], "%s-%d" % (layout, size)), layout, size)
                print("start-up %s %s %d" % (place, layout, size), file=sys.stderr)
                out["startup"][place]["%s/%d" % (layout, size)] = startups(binary, w, runs_at(size, runs))
                if place == "disk" and size == 20000:
                    out["first_visit_%s" % layout] = first_visits(binary, w, runs)
                if place == "disk" and layout == "long" and size in (10000, 100000):
                    print("L %d" % size, file=sys.stderr)
                    out["full_names"][str(size)] = full_names_opens(binary, w, runs_at(size, runs))
                shutil.rmtree(w["root"])
        out["loads"]["startup_" + place] = [before, load()]
    before = load()
    if not only_keys:
        # The same folder size with 8.3 and with long host names, in turn.
        paired = {layout: worlds.make_world(os.path.join(work, "paired-" + layout), layout, 1025)
                  for layout in ("mixed", "long")}
        print("start-up 1,025 entries, 8.3 and long names in turn", file=sys.stderr)
        out["long_against_short"] = paired_startups(binary, paired, 2 * runs)
        for w in paired.values():
            shutil.rmtree(w["root"])
    out["loads"]["paired"] = [before, load()]
    before = load()
    chosen = os.environ.get("BENCH_DATABASES")
    for key, records, piece, line_end in DATABASES:
        if chosen and key not in chosen.split(","):
            continue
        w = worlds.make_world(os.path.join(work, "keys-" + key), "mixed", 1025, records, piece, line_end)
        print("keys %s" % key, file=sys.stderr)
        out["keys"][key] = key_costs(binary, w["root"], w["home"], runs)
        database = os.path.join(w["home"], "KOLVE.DAT")
        out["reads"][key] = sequential_read_seconds(database, 4 * runs)
        out["keys"][key]["bytes"] = os.path.getsize(database)
        if key == "100000":
            out["dat_reads_per_panel"] = dat_reads_per_panel(binary, w["root"], w["home"])
        shutil.rmtree(w["root"])
    out["loads"]["keys"] = [before, load()]
    out["load_after"] = load()
    print(json.dumps(out, indent=1))


if __name__ == "__main__":
    main()
