#!/usr/bin/env bash
# Installs what building and testing KOLVE needs and a fresh machine may lack.
# Only missing packages are installed; nothing is fetched when all are there.
set -euo pipefail
need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for pkg in cmake g++ make libncurses-dev libgtest-dev libbenchmark-dev tmux clang libclang-rt-14-dev ninja-build python3-pyte python3-pil dosbox nasm "$@"; do
    have "$pkg" || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
    echo "install-deps: installing ${need[*]}"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}" >/dev/null
fi
