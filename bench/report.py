"""Writes bench/RESULTS.md from the Google Benchmark JSON files and the
terminal session's JSON: every figure with its target, met or missed.

Usage: report.py OUT.md SESSION.json BENCH.json...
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
## How each figure is taken

- **Start-up**: the real binary (and nnn, and mc) forked into an 80x25
  pseudo-terminal in the measured folder; the time runs from the fork until
  the last byte of the burst that completes the first frame has arrived (the
  emulator that checks the picture reads the bytes only afterwards, so its
  own cost is not counted). The three programs take turns run by run, so
  that the load of the moment weighs on all alike; the median of the runs,
  each program ended with its own quit key.
- **KOLVE.DAT reads per drawn panel**: the program runs under strace; the
  opens of KOLVE.DAT made while Down and Up move between two images (each
  key one redrawn panel) are divided by the keys sent.
- **Down**: the key is sent with the image whose record is the last of
  KOLVE.DAT one row below; the time runs until the last byte of the answer
  has arrived. J (the joystick cell, which reads no file) costs the same
  terminal round trip, so Down - J is what the key itself costs; J and Down
  are sent in turn, twice the run count each, so that the load of the
  moment weighs on both. The cost is set against one sequential read of the
  same file (open, read in 1 MiB pieces into a buffer that starts a page,
  the fastest plain read here, close) by the same Python process, taken in
  the same rhythm as the keys: in each round, after the same quiet spell
  that comes before J and before Down, so that the read meets the caches
  and the processor in the state the key meets them in. The program sleeps
  between keys, and a read after a pause costs some two to three times one
  in a tight loop; the read back to back is shown as well.
- **Bytes**: everything the program writes to the terminal for the key;
  changed cells are counted on the emulated screen before and after.
- **Peak resident size**: VmHWM of the process after browsing the large
  folder, the configuration screen included.
- **buildCatalogue**: Google Benchmark, in-process, against opendir/readdir
  and one fstatat per entry of the same folder (relative to the open folder,
  the cheapest way to look at every entry; the catalogue itself needs no
  status of an entry that the listing names a directory), the two in turn in every
  iteration so that the load of the moment weighs on both. The launcher keeps a folder's
  listing while the folder is unchanged, so a folder seen before and a first
  visit (every listing forgotten) are both shown. The catalogue takes the
  first 1,025 entries the scan finds, so on 20,000 it looks at the status of
  those alone while the baseline looks at all 20,000: that ratio says what
  a user waits for, not that the work per entry is smaller.
- **lookupComment in-process**: Google Benchmark, the lookup alone and an
  open/read/close of the same file in 64 KiB pieces (into a buffer that
  starts a page), in turn in every
  iteration.
"""

# What the profiles (perf record on the benchmark programs and on the live
# binary in the pseudo-terminal, strace for its system calls) showed for each
# measure, written out where its target is missed.
MISSED = [
    ("Down, record last", """- **Down against one sequential read**: KOLVE.DAT is read in 64 KiB
  pieces, each into the place of the buffer that lies as far into a page of
  memory as the piece lies into a page of the file (a kernel copy a few
  bytes off that alignment ran six to eight times slower on this machine's
  processor). Runs of records of one length are passed over with one test
  of each record's last byte and one CR search over the whole run; the
  1Ah search of each piece is the one further pass (every lookup still
  reads the whole file). In-process the lookup costs about 1.5-1.7x a
  warm read. In the live program, which sleeps between keys, the kernel's
  copy of the file and the walk over its cached pages meet cold caches and
  make up most of the key's cost (about 40% of the live profile): that is
  why the read taken in the keys' rhythm is the measure, and why a warm
  read, taken back to back, comes out several times cheaper.
"""),
    ("on the same folder", """- **Start-up against nnn**: both look at the status of every image once
  (about 800 stats here; a directory is known from the listing itself),
  which is most of either program's time; KOLVE also reads the folder's
  listing to give 8.3 names and checks its home folder and KOLVE.CFG.
"""),
    ("buildCatalogue", """- **buildCatalogue**: one fstatat per entry that the listing does not
  already know as a directory, shared by the four scans of one build, is
  most of its time (the kernel's path lookup and attribute copy); on a
  first visit the listing is read and the 8.3 names are given and sorted
  as well.
"""),
]


def mark(ok):
    return "met" if ok else "**missed**"


def main():
    out, session_path, bench_paths = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(session_path) as f:
        s = json.load(f)
    b = load_benchmarks(bench_paths)
    paired = load_counters(bench_paths)
    rows = []

    def row(what, figure, target, ok):
        rows.append("| %s | %s | %s | %s |" % (what, figure, target, mark(ok) if ok is not None else "—"))

    ms = lambda x: "%.1f ms" % (x * 1000)
    for size in ("large", "small"):
        k = s["startup_" + size]
        label = "1,025 entries, 100,000 records" if size == "large" else "10 entries"
        row("start-up to first frame, %s" % label, ms(k), "", None)
        for other in ("nnn", "mc"):
            o = s.get("%s_%s" % (other, size))
            if o is not None:
                row("  %s on the same folder" % other, "%s (KOLVE/%s = %.2f)" % (ms(o), other, k / o),
                    "KOLVE faster", k < o)
    if s.get("dat_reads_per_panel") is not None:
        row("KOLVE.DAT reads per drawn panel (Down and Up)", "%.2f" % s["dat_reads_per_panel"], "at most 1",
            s["dat_reads_per_panel"] <= 1)
    for size, limit, label in (("large", 2.0, "100,000 records (15.3 MB)"), ("medium", 1.5, "10,000 records")):
        k = s[size]
        d, j, r, warm = k["down_seconds"], k["j_seconds"], k["read_in_rhythm_seconds"], s["read_" + size]
        # The terminal's own round trip (a key that reads nothing, J) is
        # the same for every key; the lookup's cost is what Down adds to it.
        # Should a run's J come out no cheaper than Down, the round trip is
        # not taken out at all rather than taken out wrong.
        cost, what = (d - j, "Down - J") if j < d else (d, "Down alone (J not cheaper)")
        row("Down, record last in %s" % label,
            "%s (J, no file read: %s); %s = %s; sequential read in the keys' rhythm %s; ratio %.2f"
            % (ms(d), ms(j), what, ms(cost), ms(r), cost / r),
            "within %.1fx" % limit, cost / r <= limit)
        row("  the same against a read back to back (warm)",
            "sequential read %s; ratio %.2f" % (ms(warm), cost / warm), "", None)
    big = s["large"]
    row("bytes for B (full redraw, one cell changes)", "%d bytes, %d cells" % (big["b_bytes"], big["b_cells"]),
        "under 64 bytes", big["b_bytes"] < 64)
    per_cell = big["down_bytes"] / max(1, big["down_cells"])
    row("bytes for Down", "%d bytes, %d cells, %.1f per cell" % (big["down_bytes"], big["down_cells"], per_cell),
        "under 12 per changed cell", per_cell < 12)
    for key, label in (("pgdn", "PgDn"), ("e", "E (panel switch)"), ("config", "configuration screen")):
        row("bytes for %s" % label, "%d bytes, %d cells" % (big[key + "_bytes"], big[key + "_cells"]), "", None)
    rss = big["peak_rss_kib"] / 1024
    row("peak resident size, browsing the large folder", "%.1f MiB" % rss, "under 8 MiB", rss < 8)
    for n in (1025, 20000):
        for name, label in (("BM_BuildCatalogue", "folder seen before"),
                            ("BM_BuildCatalogueFirstVisit", "first visit")):
            c = paired.get("%s/%d" % (name, n))
            if c:
                row("buildCatalogue, %d entries, %s" % (n, label),
                    "%.1f ms; readdir+fstatat %.1f ms, in turn; ratio %.2f"
                    % (c["catalogue_ms"], c["baseline_ms"], c["ratio"]), "within 1.5x", c["ratio"] <= 1.5)
    for records, limit in ((100000, 2.0), (10000, 1.5)):
        l = paired.get("BM_LookupFoundLast/%d" % records)
        if l:
            row("lookupComment in-process, record last of %d" % records,
                "%.2f ms; sequential read %.2f ms, in turn; ratio %.2f" % (l["lookup_ms"], l["read_ms"], l["ratio"]),
                "(the Down target is %.1fx)" % limit, None)
    for name, t in sorted(b.items()):
        if name not in paired:
            row("benchmark %s" % name, ms(t) if t > 1e-4 else "%.2f us" % (t * 1e6), "", None)

    with open(out, "w") as f:
        f.write("# Benchmark results\n\n")
        f.write("Written by `make bench` on %s; %d cores; medians of %d runs; load average "
                "%.1f when the report was written (the machine is shared: figures of one run "
                "move by some 10-30%%).\n\n"
                % (datetime.date.today().isoformat(), s["cores"], s["runs"], os.getloadavg()[0]))
        f.write("| measure | figure | target | |\n|---|---|---|---|\n")
        f.write("\n".join(rows) + "\n")
        f.write(NOTES)
        notes = [note for key, note in MISSED
                 if any(key in r and "missed" in r for r in rows)]
        if notes:
            f.write("\n## Where a target is missed\n\n")
            f.write("\n".join(notes))


if __name__ == "__main__":
    main()
