#!/usr/bin/env bash
# Builds KOLVE as a packager or an IDE would (plain cmake, default generator,
# no flags of ours) for each build type and compiler, each in a fresh folder,
# and fails if any build stops or prints a warning.
#   scripts/check-builds.sh [BUILD_TYPE...]   (default: all four)
# COMPILERS="g++ clang++" and JOBS (default: nproc) choose the rest.
set -euo pipefail
cd "$(dirname "$0")/.."
types=("$@")
[ ${#types[@]} -gt 0 ] || types=(Debug Release RelWithDebInfo MinSizeRel)
read -r -a compilers <<<"${COMPILERS:-g++ clang++}"
jobs=${JOBS:-$(nproc)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for compiler in "${compilers[@]}"; do
    if ! command -v "$compiler" >/dev/null; then
        echo "check-builds: $compiler is not installed" >&2
        status=1
        continue
    fi
    for type in "${types[@]}"; do
        dir="$work/$compiler-$type"
        log="$dir.log"
        if cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" -DCMAKE_CXX_COMPILER="$compiler" \
            >"$log" 2>&1 && cmake --build "$dir" -j "$jobs" >>"$log" 2>&1; then
            warnings=$(grep -c 'warning:' "$log" || true)
        else
            warnings=failed
        fi
        if [ "$warnings" = 0 ]; then
            echo "ok    $compiler $type"
        else
            echo "FAIL  $compiler $type ($warnings)"
            grep -m 20 -E 'warning:|error:' "$log" || tail -n 20 "$log"
            status=1
        fi
        rm -rf "$dir"
    done
done
exit $status
