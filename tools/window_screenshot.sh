#!/bin/sh
# Starts the game player's main window with a dialog on the real window
# system under Xvfb and saves screenshots: <out>_dialog.png and <out>_main.png.
# Usage: tools/window_screenshot.sh [build folder] [output prefix]
set -e
build=${1:-build}
out=${2:-window_demo}
cmake --build "$build" --target window_demo
unset QT_QPA_PLATFORM
exec xvfb-run -a -s "-screen 0 1024x768x24" "$build/tools/window_demo/window_demo" "$out"
