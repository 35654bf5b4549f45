#!/usr/bin/env bash
# Builds the atari800 emulator 7.1.2 into DIR and prints the path of its
# binary. atari800 is a peer program (GPL) that the tests run KOLVE's
# adapter against; it is never part of KOLVE or its package.
#
#     scripts/build-atari800.sh DIR
#
# The source tarball is taken from $KOLVE_ATARI800_SOURCE, else from
# ../shared/vendor/ beside the checkout, else from the copy in tests/vendor/.
# An existing build in DIR is reused; two builds started at once wait for
# each other. Video through SDL2 (run it headless with SDL_VIDEODRIVER=dummy
# and SDL_AUDIODRIVER=dummy), sound through SDL2, no downloads: without ROM
# files it runs its built-in OS and BASIC and never goes to the network.
# Needs autoconf, automake, make, a C compiler and libsdl2-dev, which
# scripts/install-deps.sh installs for `make test`.
set -euo pipefail

dir=${1:?usage: build-atari800.sh DIR}
name=atari800-7.1.2
repo=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
bin="$dir/$name/src/atari800"

if [ -x "$bin" ]; then
    echo "$bin"
    exit 0
fi

if [ -n "${KOLVE_ATARI800_SOURCE:-}" ]; then
    tarball=$KOLVE_ATARI800_SOURCE
    [ -f "$tarball" ] || { echo "build-atari800: KOLVE_ATARI800_SOURCE names no file: $tarball" >&2; exit 1; }
else
    tarball=""
    for candidate in "$repo/../shared/vendor/$name-src.tar.gz" "$repo/tests/vendor/$name-src.tar.gz"; do
        if [ -f "$candidate" ]; then
            tarball=$candidate
            break
        fi
    done
    [ -n "$tarball" ] || { echo "build-atari800: no $name-src.tar.gz in ../shared/vendor or tests/vendor" >&2; exit 1; }
fi

missing=()
for tool in autoreconf automake make cc pkg-config; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if command -v pkg-config >/dev/null 2>&1 && ! pkg-config --exists sdl2; then
    missing+=("SDL2 (libsdl2-dev)")
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "build-atari800: missing ${missing[*]}; scripts/install-deps.sh installs them" >&2
    exit 1
fi

# One build at a time in DIR; whoever waited finds the binary made.
exec 9>"$dir/.build-lock"
flock 9
if [ -x "$bin" ]; then
    echo "$bin"
    exit 0
fi

# Built aside and moved in whole, so that an interrupted build never leaves
# a tree that looks finished.
work="$dir/.building-$$"
rm -rf "$work" "$dir/$name"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
tar -xzf "$tarball" -C "$work"
log="$dir/build.log"
if ! (cd "$work/$name" &&
    ./autogen.sh &&
    ./configure --with-video=sdl2 --with-sound=sdl2 --disable-download &&
    make -j"${JOBS:-$(nproc)}") >"$log" 2>&1; then
    tail -n 20 "$log" >&2
    echo "build-atari800: the build failed (see $log)" >&2
    exit 1
fi
mv "$work/$name" "$dir/$name"
echo "$bin"
