#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers, runs the fuzz
# smoke run and then every test.
set -euo pipefail
cd "$(dirname "$0")"
QUORVALE_WITH_FUZZ=1 ./scripts/deps.sh
jobs=$(nproc)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVALE_SANITIZE=ON -DQUORVALE_BENCH=OFF
cmake --build build/test -j "$jobs"
if [ -x fuzz/run.sh ]; then
    fuzz/run.sh
fi
# As root the suite runs as an unprivileged user (see scripts/run-tests.sh).
scripts/run-tests.sh build/test --output-on-failure -j "$jobs" --timeout 600
