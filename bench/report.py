"""Writes bench/RESULTS.md from the Google Benchmark JSON files, the
terminal session's JSON and the first screen's from a fresh clone: every
figure with its target, met or missed.

Usage: report.py OUT.md SESSION.json FIRST_SCREEN.json|- BENCH.json...
"""

import datetime
import json
import os
import sys


def load_counters(paths):
    """name -> the median run's user counters (the paired measures)."""
    counters = {}
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        for b in data.get("benchmarks", []):
            if b.get("aggregate_name") == "median" and "ratio" in b:
                counters[b.get("run_name", b["name"])] = b
    return counters


def load_benchmarks(paths):
    """name -> median real time in seconds."""
    times = {}
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        for b in data.get("benchmarks", []):
            if b.get("aggregate_name", "median") != "median":
                continue
            name = b.get("run_name", b["name"])
            unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
            times[name] = b["real_time"] * unit
    return times


NOTES = """
## The worlds

Every folder is C:\\IMAGES of a drive of its own, with 10, 1,025, 10,000,
20,000 and 100,000 entries in each of three layouts, created in a shuffled
order (the directory read gives them in no order a sort profits from), once
on the disk's file system and once on tmpfs:

- **8.3 mixed**: names such as `ORAR3.ATR`, one entry in eight a directory
  whose name sorts in among the images', .ATR, .XFD and .PRO mixed;
- **long names**: the same with long host names (`Star Raider 2
  (1982)(Imagic)[cr].atr`), which all take aliases;
- **nearly all images**: 8.3 names, one entry in 200 a directory.

The images are sparse files of 92,176 bytes. The Down key is measured in an
8.3 mixed folder of 1,025 entries on the disk with a KOLVE.DAT of 10,000,
100,000 and 1,000,000 records written in one piece (as a program that
builds the file and then writes it does), each once with its records ended
by a lone CR, as KOLVE writes them, and once by CR LF, as a DOS or Windows
editor leaves them; one of the header alone gives the key's fixed cost; the
one of 100,000 records written 8 KiB at a time (as a buffered text writer
does, which leaves the page cache holding small pages and every later read
of it slower) is shown beside, labelled.

## How each figure is taken

KOLVE is the package's own build (Release), with symbols for a profiler.

- **Start-up**: the real binary (and nnn, and mc) forked into an 80x25
  pseudo-terminal in the measured folder. The clock starts in the child
  just before exec, for all three programs alike (the program is found on
  PATH and its environment made before the clock starts, so the fork and
  the measuring Python cost none of them anything), and runs until the last
  byte of the burst that completes the first frame has arrived (KOLVE: the
  main screen with the list; nnn: its status line counting the folder's
  entries; mc: its panels). The three programs take turns run by run, so
  that the load of the moment weighs on all alike; the median of the runs,
  each program ended with its own quit key.
- **Long names against 8.3 names**: KOLVE's start-up in the 8.3 mixed
  and the long-names folders of 1,025 entries, the two taking turns run by
  run (twice the run count each), so that both meet the same load; the
  start-up rows above take each layout in a phase of its own.
- **Peak resident size**: VmHWM of each process once its first frame is
  complete, the median of the start-up runs on the disk.
- **No cliff**: the start-up cost per entry, (start-up at N entries minus
  start-up at 10 entries) / N, at 100,000 set against that at 10,000.
- **First visit**: KOLVE browsing C:\\ with the cursor on IMAGES, nnn
  started in the same parent with its cursor there; the time from Enter
  until the folder's listing is on the screen (KOLVE: ".." highlighted in
  the complete main screen; nnn: its status line counting the entries).
- **L**: in the long-names folders of 10,000 and 100,000 entries on the
  disk, the time from the key until the last byte of the L screen has
  arrived, the median of the runs; the cost per entry is that time over the
  folder's entries.
- **Down**: the key is sent with the image whose record is the last of
  KOLVE.DAT one row below; the time runs until the last byte of the answer
  has arrived. J (the joystick cell, which reads no file) costs the same
  terminal round trip, so Down - J is what the key itself costs; J and Down
  are sent in turn, twice the run count each. The floor is one plain read
  of the same file (open, read in 1 MiB pieces into a buffer that starts a
  page, close) by the same Python process after the same idle gap as
  comes before each key, taken in turn with the keys: the verdict is taken
  against it, since every key meets the file after such a gap. The read
  back to back, the median of four times the run count, is shown beside it,
  labelled: it is served from the processor's last-level cache, which no
  key-driven read meets. The row with a KOLVE.DAT of the header alone is
  what the key costs beyond J with next to nothing to read.
- **KOLVE.DAT reads per drawn panel**: the program runs under strace; the
  opens of KOLVE.DAT made while Down and Up move between two images (each
  key one redrawn panel) are divided by the keys sent.
- **Bytes**: everything the program writes to the terminal for the key;
  changed cells are counted on the emulated screen before and after.
- **make run from a fresh clone**: the repository's committed state cloned
  into a temporary folder, with every package already installed, and `make
  run` started there in a pseudo-terminal with the machine's cores; the time
  runs until the configuration screen of the first start is on the screen.
- **buildCatalogue**: Google Benchmark, in-process, against opendir/readdir
  and one fstatat per entry of the same folder, the two in turn in every
  iteration; a folder seen before and a first visit (every listing
  forgotten) are both shown.
- **lookupComment in-process**: Google Benchmark, the lookup alone and an
  open/read/close of the same file in 64 KiB pieces (into a buffer that
  starts a page), in turn in every iteration.
"""

LAYOUT_NAMES = {"mixed": "8.3 mixed", "long": "long names", "images": "nearly all images"}
SIZES = [10, 1025, 10000, 20000, 100000]
FRAME = 1 / 60


def place_name(s, place):
    """A file system as the rows call it: its type, from the session."""
    return s.get("file_systems", {}).get(place, place)


def startups_of(s, place):
    return s["startup"].get(place, {})

def cores_text(cores):
    """[2, 3, 4, 7] as "2-4, 7"."""
    runs, start = [], None
    for i, c in enumerate(cores):
        if start is None:
            start = c
        if i + 1 == len(cores) or cores[i + 1] != c + 1:
            runs.append(str(start) if start == c else "%d-%d" % (start, c))
            start = None
    return ", ".join(runs)


def setting_lines(s, first):
    """What the run ran on and under: cores, file systems, which mc, the
    load average of each part."""
    lines = []
    affinity = s.get("affinity")
    if affinity and len(affinity) < s["cores"]:
        lines.append("- the terminal session and the programs it starts pinned to cores %s (taskset)"
                     % cores_text(affinity))
    systems = s.get("file_systems", {})
    if systems:
        lines.append("- start-up folders on %s" % " and on ".join(
            "%s (%s)" % (kind, place) for place, kind in systems.items() if place in s["startup"] or not s["startup"]))
    if s.get("mc"):
        lines.append("- the mc column runs %s" % s["mc"])
    names = {"startup_disk": "start-ups on %s" % place_name(s, "disk"),
             "startup_tmpfs": "start-ups on %s" % place_name(s, "tmpfs"),
             "paired": "1,025 long names against 8.3 names", "keys": "the keys"}
    loads = ["%s %.1f to %.1f" % (names.get(k, k), v[0], v[1]) for k, v in s.get("loads", {}).items()]
    if loads:
        lines.append("- load average, each part before and after it: " + "; ".join(loads))
    if first:
        lines.append("- the fresh clone: load average %.1f before it, %.1f after" % (first["load_before"], first["load_after"]))
    return "".join(line + "\n" for line in lines) + ("\n" if lines else "")


def ms(x):
    """Milliseconds, with the places a figure of that size needs."""
    return ("%.1f ms" if x >= 0.01 else "%.2f ms" if x >= 0.001 else "%.3f ms") % (x * 1000)


def mark(ok):
    return "met" if ok else "**missed**"


def count(n):
    return "{:,}".format(n)


def startup_rows(s, row):
    for place in s["startup"]:
        for layout, label in LAYOUT_NAMES.items():
            for size in SIZES:
                t = startups_of(s, place).get("%s/%d" % (layout, size))
                if not t:
                    continue
                k = t["kolve"]["seconds"]
                parts, ok = [], True
                for other in ("nnn", "mc"):
                    if other in t:
                        o = t[other]["seconds"]
                        parts.append("%s %s (%.2f)" % (other, ms(o), k / o))
                        ok = ok and k < o
                row("start-up, %s, %s, %s entries" % (place_name(s, place), label, count(size)),
                    "KOLVE %s; %s" % (ms(k), "; ".join(parts)), "below nnn and mc", ok)


def memory_rows(s, row):
    for layout, label in LAYOUT_NAMES.items():
        for size in SIZES:
            t = startups_of(s, "disk").get("%s/%d" % (layout, size))
            if not t or "nnn" not in t:
                continue
            k, n = t["kolve"]["rss_kib"] / 1024, t["nnn"]["rss_kib"] / 1024
            extra = "; mc %.1f MiB" % (t["mc"]["rss_kib"] / 1024) if "mc" in t else ""
            row("peak resident size, %s, %s entries" % (label, count(size)),
                "KOLVE %.1f MiB; nnn %.1f MiB (%.2f)%s" % (k, n, k / n, extra), "at most nnn's", k <= n)


def cliff_rows(s, row):
    for place in s["startup"]:
        for layout, label in LAYOUT_NAMES.items():
            t = {size: startups_of(s, place).get("%s/%d" % (layout, size)) for size in (10, 10000, 100000)}
            if not all(t.values()):
                continue
            base = t[10]["kolve"]["seconds"]
            per = {n: (t[n]["kolve"]["seconds"] - base) / n for n in (10000, 100000)}
            ratio = per[100000] / per[10000]
            row("no cliff, %s, %s: start-up per entry" % (place_name(s, place), label),
                "%.2f us at 100,000; %.2f us at 10,000; ratio %.2f" % (per[100000] * 1e6, per[10000] * 1e6, ratio),
                "at most 1.5x", ratio <= 1.5)


def full_names_rows(s, row):
    t = s.get("full_names", {})
    if "10000" in t:
        row("L opens, 10,000 long names", "%s; a 60 Hz frame %s" % (ms(t["10000"]), ms(FRAME)),
            "within one frame", t["10000"] <= FRAME)
    if "10000" in t and "100000" in t:
        per = {n: t[str(n)] / n for n in (10000, 100000)}
        ratio = per[100000] / per[10000]
        row("L, cost per entry at 100,000 long names against 10,000",
            "%s at 100,000 (%.3f us an entry); %.3f us an entry at 10,000; ratio %.2f"
            % (ms(t["100000"]), per[100000] * 1e6, per[10000] * 1e6, ratio), "at most 1.2x", ratio <= 1.2)


def first_screen_rows(first, row):
    if not first:
        return
    if first.get("failed"):
        row("make run from a fresh clone to the configuration screen, the packages present",
            "no configuration screen (%s): %s" % (first["failed"], " / ".join(first.get("said", []))),
            "at most 15 s", False)
        return
    row("make run from a fresh clone to the configuration screen, the packages present",
        "%.1f s (%d jobs, %d targets built)" % (first["seconds"], first["jobs"], first["targets"]),
        "at most 15 s", first["seconds"] <= 15)


def twenty_thousand_rows(s, row):
    for layout, label in LAYOUT_NAMES.items():
        t = startups_of(s, "disk").get("%s/20000" % layout)
        if t and "nnn" in t:
            k, n = t["kolve"]["seconds"], t["nnn"]["seconds"]
            row("20,000 entries, %s: start-up" % label, "KOLVE %s; nnn %s; ratio %.2f" % (ms(k), ms(n), k / n),
                "at most 1.2x nnn", k / n <= 1.2)
        v = s.get("first_visit_%s" % layout)
        if v and v.get("nnn"):
            k, n = v["kolve"], v["nnn"]
            row("20,000 entries, %s: first visit (Enter from the parent)" % label,
                "KOLVE %s; nnn %s; ratio %.2f" % (ms(k), ms(n), k / n), "at most 1.2x nnn", k / n <= 1.2)


def long_name_rows(s, row):
    t = s.get("long_against_short")
    if t:
        ratio = t["long"] / t["mixed"]
        row("start-up, 1,025 long names against 1,025 8.3 names, in turn",
            "long %s; 8.3 %s; ratio %.2f" % (ms(t["long"]), ms(t["mixed"]), ratio), "at most 1.2x",
            ratio <= 1.2)


DOWN_LIMIT = 1.2


def down_rows(s, row):
    header = s["keys"].get("header")
    if header:
        d, j = header["down_seconds"], header["j_seconds"]
        row("Down with a KOLVE.DAT of the header alone: the key's fixed cost",
            "Down %s, J %s; Down - J = %s" % (ms(d), ms(j), ms(d - j)), "(beside, no verdict)", None)
    cases = []
    for records, label in (("10000", "10,000"), ("100000", "100,000"), ("1000000", "1,000,000")):
        cases.append((records, "%s records, lone CR" % label, DOWN_LIMIT))
        cases.append((records + "_crlf", "%s records, CR LF" % label, DOWN_LIMIT))
    cases.append(("100000_8k", "100,000 records, lone CR, the file written 8 KiB at a time", None))
    for key, label, limit in cases:
        k = s["keys"].get(key)
        if not k:
            continue
        d, j, rhythm, floor = k["down_seconds"], k["j_seconds"], k["read_in_rhythm_seconds"], s["reads"][key]
        # Should a run's J come out no cheaper than Down, the round trip is
        # not taken out at all rather than taken out wrong.
        cost, what = (d - j, "Down - J") if j < d else (d, "Down alone (J not cheaper)")
        row("Down, record last in %s (%.1f MB)" % (label, k["bytes"] / 1e6),
            "Down %s, J %s; %s = %s; the read after the same idle gap %s; ratio %.2f"
            % (ms(d), ms(j), what, ms(cost), ms(rhythm), cost / rhythm),
            "within %.1fx the read" % limit if limit else "(beside, no verdict)",
            cost / rhythm <= limit if limit else None)
        row("  beside it: the read back to back (the last-level cache's, which no key meets)",
            "%s; ratio %.2f" % (ms(floor), cost / floor), "", None)


def main():
    out, session_path, first_path, bench_paths = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    with open(session_path) as f:
        s = json.load(f)
    first = None
    if first_path != "-" and os.path.exists(first_path):
        with open(first_path) as f:
            first = json.load(f)
    b = load_benchmarks(bench_paths)
    paired = load_counters(bench_paths)
    rows = []

    def row(what, figure, target, ok):
        rows.append("| %s | %s | %s | %s |" % (what, figure, target, mark(ok) if ok is not None else "—"))

    startup_rows(s, row)
    long_name_rows(s, row)
    memory_rows(s, row)
    cliff_rows(s, row)
    twenty_thousand_rows(s, row)
    full_names_rows(s, row)
    down_rows(s, row)
    first_screen_rows(first, row)
    if s.get("dat_reads_per_panel") is not None:
        row("KOLVE.DAT reads per drawn panel (Down and Up)", "%.2f" % s["dat_reads_per_panel"], "at most 1",
            s["dat_reads_per_panel"] <= 1)
    big = s["keys"].get("100000")
    if big:
        row("bytes for B (full redraw, one cell changes)", "%d bytes, %d cells" % (big["b_bytes"], big["b_cells"]),
            "under 64 bytes", big["b_bytes"] < 64)
        per_cell = big["down_bytes"] / max(1, big["down_cells"])
        row("bytes for Down", "%d bytes, %d cells, %.1f per cell" % (big["down_bytes"], big["down_cells"], per_cell),
            "under 12 per changed cell", per_cell < 12)
        for key, label in (("pgdn", "PgDn"), ("e", "E (panel switch)"), ("config", "configuration screen")):
            row("bytes for %s" % label, "%d bytes, %d cells" % (big[key + "_bytes"], big[key + "_cells"]), "", None)
        rss = big["peak_rss_kib"] / 1024
        row("peak resident size, browsing 1,025 entries, the configuration screen included", "%.1f MiB" % rss,
            "under 8 MiB", rss < 8)
    for n in (1025, 20000):
        for name, label in (("BM_BuildCatalogue", "folder seen before"),
                            ("BM_BuildCatalogueFirstVisit", "first visit"),
                            ("BM_BuildCatalogueLongNames", "long names, folder seen before"),
                            ("BM_BuildCatalogueLongNamesFirstVisit", "long names, first visit")):
            c = paired.get("%s/%d" % (name, n))
            if c:
                row("buildCatalogue in-process, %s entries, %s" % (count(n), label),
                    "%.1f ms; readdir+fstatat %.1f ms, in turn; ratio %.2f"
                    % (c["catalogue_ms"], c["baseline_ms"], c["ratio"]), "", None)
    for name, label in (("BM_LookupFoundLast/100000", "record last of 100,000"),
                        ("BM_LookupFoundLastCrLf", "record last of 100,000 ended by CR LF"),
                        ("BM_LookupFoundLast/10000", "record last of 10,000")):
        l = paired.get(name)
        if l:
            row("lookupComment in-process, %s" % label,
                "%.2f ms; sequential read %.2f ms, in turn; ratio %.2f" % (l["lookup_ms"], l["read_ms"], l["ratio"]),
                "", None)
    for name, t in sorted(b.items()):
        if name not in paired:
            row("benchmark %s" % name, ms(t) if t > 1e-4 else "%.2f us" % (t * 1e6), "", None)

    with open(out, "w") as f:
        f.write("# Benchmark results\n\n")
        f.write("Written by `make bench` on %s; %d cores; medians of %d runs (%d at 1,025 entries and "
                "fewer, %d at 100,000 entries); load average %.1f before the terminal session and %.1f "
                "after it (the machine is shared: figures of one run move by some 10-30%%).\n\n"
                % (datetime.date.today().isoformat(), s["cores"], s["runs"], s.get("runs_small", s["runs"]),
                   s["runs_largest"], s["load_before"], s["load_after"]))
        f.write(setting_lines(s, first))
        f.write("| measure | figure | target | |\n|---|---|---|---|\n")
        f.write("\n".join(rows) + "\n")
        f.write(NOTES)
        missed = [r for r in rows if "missed" in r]
        if missed and os.path.exists(PROFILE):
            f.write("\n## Where a target is missed\n\n")
            with open(PROFILE) as p:
                f.write(p.read())


# What the profiles showed for the targets still missed, written by hand
# after a run and kept beside this script.
PROFILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "PROFILE.md")


if __name__ == "__main__":
    main()
