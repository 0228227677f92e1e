#!/usr/bin/env bash
# Installs what is missing, builds the launcher and starts it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVALE_TESTS=OFF -DQUORVALE_BENCH=OFF
cmake --build build/release --target quorvale-launcher
exec ./build/release/src/application/quorvale-launcher "$@"
