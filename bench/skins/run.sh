#!/usr/bin/env bash
# The skin preview's frame and scene-update times and the skin manager's first
# paint, in a Release build, under Xvfb with Mesa's software OpenGL.
# Usage: bench/skins/run.sh [build dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/bench}"
"$root/bench/build.sh" "$build" quorvale-skins-bench
program="$(find "$build/bench" -name quorvale-skins-bench -type f -perm -u+x | head -n 1)"
xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 "$program"
