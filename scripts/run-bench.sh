#!/usr/bin/env bash
# `make bench`: the benchmark programs, the terminal session and the first
# screen of a fresh clone, with the figures written to bench/RESULTS.md.
# With BENCH_ONLY=keys, only the keys' part of the terminal session runs and
# the figures go to build-bench/keys.md instead, while working on what a key
# costs. BENCH_CORES (a taskset list such as 2-9) pins the terminal session
# and the programs it starts to those cores.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh nnn mc strace python3-pyte
# The package's own build (Release), with symbols for a profiler.
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g \
    -DKOLVE_TESTS=OFF >/dev/null
cmake --build build-bench -j "${JOBS:-4}"
work=$(mktemp -d)
# The same folders on tmpfs, where the host's caches weigh more.
shm=$(mktemp -d -p /dev/shm kolve-bench-XXXXXX 2>/dev/null || true)
trap 'rm -rf "$work" ${shm:+"$shm"}' EXIT
pin=()
[ -z "${BENCH_CORES:-}" ] || pin=(taskset -c "$BENCH_CORES")
jsons=()
for program in build-bench/bench/kolve_*_bench; do
    [ -x "$program" ] && [ "${BENCH_ONLY:-}" != keys ] || continue
    name=$(basename "$program")
    echo "== $name"
    "${pin[@]}" "$program" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_out="$work/$name.json" --benchmark_out_format=json >/dev/null
    jsons+=("$work/$name.json")
done
echo "== terminal session"
"${pin[@]}" /usr/bin/python3 bench/terminal_session.py build-bench/kolve "$work/world" ${shm:+"$shm/world"} \
    >"$work/session.json"
if [ "${BENCH_ONLY:-}" = keys ]; then
    /usr/bin/python3 bench/report.py build-bench/keys.md "$work/session.json" -
    cat build-bench/keys.md
    exit
fi
echo "== make run from a fresh clone"
/usr/bin/python3 bench/first_screen.py . "$work/fresh" >"$work/first.json"
# Kept, so that the report can be written again (after bench/PROFILE.md
# has been brought up to date) without another run.
mkdir -p build-bench/figures
cp "$work"/*.json build-bench/figures/
/usr/bin/python3 bench/report.py bench/RESULTS.md "$work/session.json" "$work/first.json" "${jsons[@]}"
cat bench/RESULTS.md
