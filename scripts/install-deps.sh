#!/usr/bin/env bash
# Installs what a fresh machine may lack. With --run, only what building and
# running the launcher needs (`make run`); otherwise everything building and
# testing needs as well (`make test`), and any packages named on top: the
# benchmark and fuzz scripts, and `make test` for the tests' atari800, name
# the few they need. dpkg-dev (dpkg-shlibdeps) and lintian are for the
# package test.
# Only missing packages are installed; nothing is fetched when all are there.
set -euo pipefail
run=(cmake g++ make libncurses-dev ninja-build)
tests=(libgtest-dev libbenchmark-dev tmux python3 dosbox nasm xterm xvfb xdotool xfonts-base locales
    dpkg-dev lintian)
if [ "${1:-}" = --run ]; then
    wanted=("${run[@]}")
else
    wanted=("${run[@]}" "${tests[@]}" "$@")
fi
need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for pkg in "${wanted[@]}"; do
    have "$pkg" || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
    echo "install-deps: installing ${need[*]}"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}" >/dev/null
fi
