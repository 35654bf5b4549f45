#!/usr/bin/env bash
# Builds every fuzz target with clang's libFuzzer and runs each for a while
# (FUZZ_SECONDS, 60 by default) on a copy of its corpus. New inputs that
# libFuzzer finds stay in build-fuzz/corpus/; a crash is kept there as well.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh clang libclang-rt-14-dev
seconds=${FUZZ_SECONDS:-60}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DKOLVE_TESTS=OFF -DKOLVE_FUZZ=ON \
    -DKOLVE_WERROR=OFF -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >/dev/null
cmake --build build-fuzz -j "$(nproc)"
status=0
for target in build-fuzz/tests/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus=${name#fuzz_}
    work=build-fuzz/corpus/$corpus
    mkdir -p "$work"
    cp -n tests/fuzz/corpus/"$corpus"/* "$work"/ 2>/dev/null || true
    echo "== $name: ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$work/" "$work" 2>"build-fuzz/$name.log"; then
        echo "!! $name found a problem: see build-fuzz/$name.log"
        status=1
    fi
    grep -E '^(#[0-9]+|Done)' "build-fuzz/$name.log" | tail -n 1
done
exit $status
