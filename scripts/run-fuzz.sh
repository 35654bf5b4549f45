#!/usr/bin/env bash
# Builds every fuzz target of tests/fuzz/ with clang's libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs each on a copy
# of its corpus. New inputs that libFuzzer finds stay in build-fuzz/corpus/;
# a crash is kept there as well.
#
#   run-fuzz.sh        each target for FUZZ_SECONDS (60), one after another
#   run-fuzz.sh long   each target to FUZZ_RUNS executions (10,000,000) or
#                      FUZZ_MAX_SECONDS (1,800), FUZZ_JOBS (4) at a time,
#                      then the soak test with SOAK_SEEDS other seeds
#
# FUZZ_TARGETS ("config text_scan") runs only those targets.
# Each run's log is build-fuzz/fuzz_NAME.log; build-fuzz/summary.md gets a
# row per target: executions, seconds, executions per second, outcome.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-short}
bash scripts/install-deps.sh clang libclang-rt-14-dev
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DKOLVE_TESTS=OFF -DKOLVE_FUZZ=ON -DKOLVE_WERROR=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fsanitize-coverage-ignorelist=$PWD/tests/fuzz/coverage-ignore.txt" \
    >/dev/null
cmake --build build-fuzz -j "${JOBS:-$(nproc)}"

if [ "$mode" = long ]; then
    limits=(-runs="${FUZZ_RUNS:-10000000}" -max_total_time="${FUZZ_MAX_SECONDS:-1800}")
    parallel=${FUZZ_JOBS:-4}
else
    limits=(-max_total_time="${FUZZ_SECONDS:-60}")
    parallel=1
fi

# The targets' temporary worlds on a memory file system where there is one.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=${TMPDIR:-/dev/shm}; fi

# One target: its corpus copied in, its run, its row of the summary.
run_target() {
    local target=$1 name corpus work log status=ok
    name=$(basename "$target")
    corpus=${name#fuzz_}
    work=build-fuzz/corpus/$corpus
    log=build-fuzz/$name.log
    mkdir -p "$work"
    cp -n tests/fuzz/corpus/"$corpus"/* "$work"/ 2>/dev/null || true
    local began=$SECONDS
    if ! "$target" "${limits[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/" "$work" 2>"$log"; then
        status="FOUND A PROBLEM: see $log"
    fi
    local runs rate
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    printf '| `%s` | %s | %s | %s | %s |\n' "$name" "${runs:-?}" "$((SECONDS - began))" \
        "${rate:-?}" "$status" >>build-fuzz/summary.md
    echo "== $name: ${runs:-?} executions, ${rate:-?}/s, $status"
    [ "$status" = ok ]
}

# The soak test of random keys with another seed and more keys.
run_soak() {
    local seed=$1 log=build-fuzz/soak_$1.log status=ok began=$SECONDS
    if ! KOLVE_SOAK_SEED=$seed KOLVE_SOAK_KEYS=${SOAK_KEYS:-200000} \
        build/kolve_reliability_tests --gtest_filter='Soak*' >"$log" 2>&1; then
        status="FOUND A PROBLEM: see $log"
    fi
    printf '| soak, seed %s | %s keys | %s | | %s |\n' "$seed" "${SOAK_KEYS:-200000}" \
        "$((SECONDS - began))" "$status" >>build-fuzz/summary.md
    echo "== soak seed $seed: $status"
    [ "$status" = ok ]
}

echo '| Target | Executions | Seconds | Per second | Outcome |' >build-fuzz/summary.md
echo '|---|---|---|---|---|' >>build-fuzz/summary.md
jobs_list=()
for target in build-fuzz/tests/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    if [ -n "${FUZZ_TARGETS:-}" ] && [[ " $FUZZ_TARGETS " != *" ${name#fuzz_} "* ]]; then continue; fi
    jobs_list+=("run_target $target")
done
if [ "$mode" = long ]; then
    # The soak runs use the plain build, which `make fuzz-long` makes first.
    for seed in ${SOAK_SEEDS-11 12 13 14}; do jobs_list+=("run_soak $seed"); done
fi

failed=0
for job in "${jobs_list[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || failed=1; done
    $job &
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || failed=1; done
cat build-fuzz/summary.md
exit $failed
