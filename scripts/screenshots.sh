#!/usr/bin/env bash
# Renders the main window (wide, narrow, status page) and the profile dialog offscreen to PNG
# files: scripts/screenshots.sh [build-folder]; the pictures land in <build-folder>/screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -x "$build/tests/gui_test_Main" ] || ./scripts/build.sh "$build"
cmake --build "$build" --target gui_test_Main
out="$(cd "$build" && pwd)/screenshots"
mkdir -p "$out"
POSLIK_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=offscreen \
  "$build/tests/gui_test_Main" --gtest_filter='Screenshots.*'
ls -1 "$out"/*.png
