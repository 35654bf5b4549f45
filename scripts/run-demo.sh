#!/usr/bin/env bash
# Starts KOLVE in the demo world: drive C: is build/demo/C, the current
# directory C:\ATARI\KOLVE. Missing files of the world are created first;
# what the user changed there (comments, configuration) is kept. Where
# atari800 is installed, F1 and F4 start it through kolve-atari800.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${KOLVE_BUILD_DIR:-build}"
build="$(cd "$build" && pwd)"
for program in kolve kolve-make-demo kolve-stand-in kolve-atari800; do
    if [ ! -x "$build/$program" ]; then
        echo "run-demo: $build/$program is missing; run 'make run' (or 'make build') first" >&2
        exit 1
    fi
done
drive_c="$build/demo/C"
"$build/kolve-make-demo" -q "$drive_c" "$build/kolve-stand-in" --atari800 "$build/kolve-atari800"
# KOLVE draws on the terminal and reads its keys there: a pipe on either
# side (make run | tee log) is said as such, not taken for a small window.
if [ ! -t 1 ]; then
    echo "run-demo: standard output is not a terminal; KOLVE draws its screen on one (run 'make run' without a pipe or redirection)" >&2
    exit 1
fi
if [ ! -t 0 ]; then
    echo "run-demo: standard input is not a terminal; KOLVE reads its keys from one (run 'make run' without a pipe or redirection)" >&2
    exit 1
fi
cd "$drive_c/ATARI/KOLVE"
export KOLVE_DRIVES="C=$drive_c"
exec "$build/kolve"
