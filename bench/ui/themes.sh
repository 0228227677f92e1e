#!/usr/bin/env bash
# Theme switch against plain Qt, and theme manager start-up; see bench/README.md.
# Usage: bench/ui/themes.sh [build dir]   (default build/bench)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/bench}"
"$root/bench/build.sh" "$build" theme-switch-bench
"$build/bench/ui/theme-switch-bench"
