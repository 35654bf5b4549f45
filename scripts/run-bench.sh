#!/usr/bin/env bash
# `make bench`: the benchmark programs and the terminal session, with the
# figures written to bench/RESULTS.md. With BENCH_ONLY=keys, only the keys'
# part of the terminal session runs and the figures go to build-bench/keys.md
# instead, while working on what a key costs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh nnn mc strace python3-pyte
# The package's own build (Release), with symbols for a profiler.
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g \
    -DKOLVE_TESTS=OFF >/dev/null
cmake --build build-bench -j "${JOBS:-4}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jsons=()
for program in build-bench/bench/kolve_*_bench; do
    [ -x "$program" ] && [ "${BENCH_ONLY:-}" != keys ] || continue
    name=$(basename "$program")
    echo "== $name"
    "$program" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_out="$work/$name.json" --benchmark_out_format=json >/dev/null
    jsons+=("$work/$name.json")
done
echo "== terminal session"
/usr/bin/python3 bench/terminal_session.py build-bench/kolve "$work/world" >"$work/session.json"
if [ "${BENCH_ONLY:-}" = keys ]; then
    /usr/bin/python3 bench/report.py build-bench/keys.md "$work/session.json"
    cat build-bench/keys.md
    exit
fi
/usr/bin/python3 bench/report.py bench/RESULTS.md "$work/session.json" "${jsons[@]}"
cat bench/RESULTS.md
