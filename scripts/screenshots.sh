#!/usr/bin/env bash
# Builds and runs the screenshot gallery under a virtual X server (xvfb-run),
# at 1x and 2x, so a reviewer can look at every building block in every widget
# theme and icon theme, at the small dialogs and widgets in the dark and
# bright themes, and at the appearance studio and a message box in every
# colour preset, at the shell's launch panel, skin dialog and menu, and at
# every window's own area of shots (one folder each), and at the main windows
# on a 1024 x 600 screen (their areas' folders with "@1024x600" added).
# Usage: scripts/screenshots.sh [gallery] [widgets] [appearance] [areas root]
#        scripts/screenshots.sh docs
# ("docs" shoots only the main window and the instance window, at 1x, and
# writes the README's small copies docs/main-window.png and
# docs/instance-window.png)
# (running the quorvale-gallery program by hand, a sixth argument "area,area"
# shoots only those areas)
#   (defaults build/screenshots/gallery, build/screenshots/widgets,
#   build/screenshots/appearance, and build/screenshots/<area> for each
#   window's area, build/screenshots/shell among them)
# QUORVALE_BUILD_DIR picks the build folder (default build/test); it is
# configured like the tests' build when it does not exist yet.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build/screenshots/gallery}"
widgets="${2:-$root/build/screenshots/widgets}"
appearance="${3:-$root/build/screenshots/appearance}"
areas="${4:-$root/build/screenshots}"
build="${QUORVALE_BUILD_DIR:-$root/build/test}"

if ! command -v xvfb-run >/dev/null; then
    echo "xvfb-run is missing: run scripts/deps.sh with QUORVALE_WITH_TESTS=1" >&2
    exit 1
fi
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVALE_SANITIZE=ON -DQUORVALE_BENCH=OFF
fi
cmake --build "$build" --target quorvale-gallery -j "${QUORVALE_JOBS:-2}"
gallery="$(find "$build/tests" -name quorvale-gallery -type f -perm -u+x | head -n 1)"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
if [[ "$out" == docs ]]; then
    shots="$root/build/screenshots"
    xvfb-run -a -s "-screen 0 1920x1200x24" env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 "$gallery" "" "" "" "$shots" "" \
        main-window,instance-window
    QT_QPA_PLATFORM=offscreen "$gallery" --shrink "$shots/main-window/dark/library.png" "$root/docs/main-window.png" 800
    QT_QPA_PLATFORM=offscreen "$gallery" --shrink "$shots/instance-window/dark/window-idle-overview.png" "$root/docs/instance-window.png" 800
    ls -l "$root/docs/main-window.png" "$root/docs/instance-window.png"
    exit 0
fi

rm -rf "$out" "$out@2x" "$widgets" "$widgets@2x" "$appearance" "$appearance@2x"
mkdir -p "$out" "$widgets" "$appearance"
# A fixed font so pictures of one commit compare with the next.
# The program holds every window to the layout check as it shoots it and
# ends with status 2 when one fails: both scales are shot, then the run fails.
# The screen is larger than any window's size in the gallery: a window
# larger than its screen is fitted to it.
status=0
xvfb-run -a -s "-screen 0 1920x1200x24" env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 "$gallery" "$out" "$widgets" "$appearance" "$areas" "" || status=$?
xvfb-run -a -s "-screen 0 3840x2400x24" env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 "$gallery" "$out@2x" "$widgets@2x" "$appearance@2x" "$areas" "@2x" || status=$?
# The main windows on a small screen, fitted to it.
xvfb-run -a -s "-screen 0 1024x600x24" env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 "$gallery" "" "" "" "$areas" "@1024x600" \
    main-window,instance-window,appearance-studio,settings,new-instance-pages || status=$?
echo "Screenshots: $out, $widgets, $appearance and each window's area under $areas (and @2x, and the main windows' @1024x600)"
if [[ $status -ne 0 ]]; then
    echo "Some windows failed the layout check as they were shot (the lines starting \"layout:\" above)" >&2
    exit "$status"
fi
