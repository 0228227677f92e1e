#!/usr/bin/env bash
# Installs the Debian 12 packages the build, tests and benchmarks need, only when missing.
# QUORVALE_WITH_TESTS=1, QUORVALE_WITH_FUZZ=1 and QUORVALE_WITH_BENCH=1 add the
# tools of the tests, the fuzz run and the benchmarks.
set -euo pipefail

# Real package names only: a virtual name is never reported as installed, so it
# would ask for an install on every run.
packages=(
    g++ cmake ninja-build ccache pkg-config git
    qt6-base-dev qt6-base-dev-tools qt6-networkauth-dev qt6-svg-dev libqt6opengl6-dev libgl-dev
    libarchive-dev zlib1g-dev libdeflate-dev libtomlplusplus-dev libcmark-dev libqrencode-dev libssl-dev libxcb1-dev
    openjdk-17-jdk-headless desktop-file-utils
    # WebP logos of FTB App instances.
    qt6-image-formats-plugins
)
# The launch environment tests run their own message bus.
if [ "${QUORVALE_WITH_TESTS:-0}" = 1 ]; then
    packages+=(dbus-daemon)
    # The layering check (scripts/check-layers.py).
    packages+=(python3)
    # The hashing tests' reference digests.
    packages+=(openssl)
    # The screenshot gallery and the window blur test run under a virtual X
    # server with fixed fonts (xvfb-run needs xauth); Droid Sans Fallback has
    # the full-width "＋" that DejaVu lacks.
    packages+=(xvfb xauth fonts-dejavu-core fonts-droid-fallback)
    # The sign-in dialog's QR code is read back with zbarimg; the skin preview
    # draws with Mesa's software OpenGL under Xvfb.
    packages+=(zbar-tools libgl1-mesa-dri libglx-mesa0)
    # Tests of what a screen reader's bridge reads start its assistive bus.
    packages+=(at-spi2-core)
fi
if [ "${QUORVALE_WITH_FUZZ:-0}" = 1 ]; then
    packages+=(clang-16 libclang-rt-16-dev)
fi
# The sanitized and fuzz builds link with mold (CMake falls back to the
# default linker without it).
if [ "${QUORVALE_WITH_TESTS:-0}" = 1 ] || [ "${QUORVALE_WITH_FUZZ:-0}" = 1 ]; then
    packages+=(mold)
fi
if [ "${QUORVALE_WITH_BENCH:-0}" = 1 ]; then
    packages+=(nginx-light curl libarchive-tools openssl python3)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

install=(env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "These Debian packages are missing: ${missing[*]}" >&2
        echo "Install them as root, then run this again:" >&2
        echo "    apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    install=(sudo "${install[@]}")
    update=(sudo apt-get update -qq)
else
    update=(apt-get update -qq)
fi
echo "Installing: ${missing[*]}"
"${update[@]}"
"${install[@]}"
