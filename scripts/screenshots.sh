#!/usr/bin/env bash
# Renders the windows offscreen to PNG files: scripts/screenshots.sh [build-folder]; the
# pictures land in <build-folder>/screenshots. The main window (wide, narrow, status page)
# and the profile dialog on a made-up profile; then the tour of the demo (poslik --demo): both
# forms of the main window, a send in the log pane, the history, the address book, the
# accounts manager and the settings window, all talking to the demo's own services.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -x "$build/tests/gui_test_Main" ] || [ ! -x "$build/tests/gui_test_Demo" ]; then
  ./scripts/build.sh "$build"
fi
cmake --build "$build" --target gui_test_Main gui_test_Demo
out="$(cd "$build" && pwd)/screenshots"
mkdir -p "$out"
export POSLIK_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=offscreen
"$build/tests/gui_test_Main" --gtest_filter='Screenshots.*'
"$build/tests/gui_test_Demo" --gtest_filter='DemoScreenshots.*'
ls -1 "$out"/*.png
