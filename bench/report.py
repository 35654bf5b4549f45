"""Writes bench/RESULTS.md from the Google Benchmark JSON files and the
terminal session's JSON: every figure with its target, met or missed.

Usage: report.py OUT.md SESSION.json BENCH.json...
"""

import datetime
import json
import os
import sys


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


def mark(ok):
    return "met" if ok else "**missed**"


def main():
    out, session_path, bench_paths = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(session_path) as f:
        s = json.load(f)
    b = load_benchmarks(bench_paths)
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
    if "dat_reads_per_panel" in s:
        row("KOLVE.DAT reads per drawn panel", str(s["dat_reads_per_panel"]), "at most 1",
            s["dat_reads_per_panel"] <= 1)
    for size, limit, label in (("large", 2.0, "100,000 records (15.3 MB)"), ("medium", 1.5, "10,000 records")):
        d, r, j = s[size]["down_seconds"], s["read_" + size], s[size]["j_seconds"]
        # The terminal's own round trip (a key that reads nothing, J) is
        # the same for every key; the lookup's cost is what Down adds to it.
        row("Down, record last in %s" % label,
            "%s (J, no file read: %s); Down - J = %s; sequential read %s; ratio %.2f"
            % (ms(d), ms(j), ms(d - j), ms(r), (d - j) / r),
            "within %.1fx" % limit, (d - j) / r <= limit)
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
        c = b.get("BM_BuildCatalogue/%d" % n)
        r = b.get("BM_ReaddirAndStat/%d" % n)
        if c and r:
            row("buildCatalogue, %d entries" % n, "%s; readdir+stat %s; ratio %.2f" % (ms(c), ms(r), c / r),
                "within 1.5x", c / r <= 1.5)
    for name, t in sorted(b.items()):
        if not name.startswith(("BM_BuildCatalogue/", "BM_ReaddirAndStat/")):
            row("benchmark %s" % name, ms(t) if t > 1e-4 else "%.2f us" % (t * 1e6), "", None)

    with open(out, "w") as f:
        f.write("# Benchmark results\n\n")
        f.write("Written by `make bench` on %s; %d cores; medians of %d runs.\n\n"
                % (datetime.date.today().isoformat(), s["cores"], s["runs"]))
        f.write("| measure | figure | target | |\n|---|---|---|---|\n")
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
