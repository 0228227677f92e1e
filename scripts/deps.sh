#!/usr/bin/env bash
# Installs the Debian 12 packages the build, tests and benchmarks need, only when missing.
set -euo pipefail

packages=(
    g++ cmake ninja-build ccache pkg-config git
    qt6-base-dev qt6-base-dev-tools libqt6networkauth6-dev qt6-svg-dev libqt6opengl6-dev libgl-dev
    libarchive-dev zlib1g-dev libtomlplusplus-dev libcmark-dev libqrencode-dev libssl-dev
    openjdk-17-jdk-headless desktop-file-utils
)
# Fuzzing and benchmarks want a few more tools.
if [ "${QUORVALE_WITH_FUZZ:-0}" = 1 ]; then
    packages+=(clang-16 libclang-rt-16-dev)
fi
if [ "${QUORVALE_WITH_BENCH:-0}" = 1 ]; then
    packages+=(nginx-light curl libarchive-tools openssl)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
