#!/usr/bin/env bash
# Installs what building and testing KOLVE needs and a fresh machine may lack;
# the benchmark and fuzz scripts, and `make test` for the tests' atari800, name
# the few packages they need on top (as arguments).
# dpkg-dev (dpkg-shlibdeps) and lintian are for the package test.
# Only missing packages are installed; nothing is fetched when all are there.
set -euo pipefail
need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for pkg in cmake g++ make libncurses-dev libgtest-dev libbenchmark-dev tmux python3 ninja-build dosbox nasm \
    xterm xvfb xdotool xfonts-base locales dpkg-dev lintian "$@"; do
    have "$pkg" || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
    echo "install-deps: installing ${need[*]}"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}" >/dev/null
fi
