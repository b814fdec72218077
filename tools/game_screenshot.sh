#!/bin/sh
# Runs the game player on the real window system under Xvfb on a small
# project and saves a screenshot of its window.
# Usage: tools/game_screenshot.sh [build folder] [output png]
set -e
build=${1:-build}
out=${2:-game_screenshot.png}
cmake --build "$build" --target game_screenshot
unset QT_QPA_PLATFORM
exec xvfb-run -a -s "-screen 0 1024x768x24" "$build/tools/game_screenshot/game_screenshot" \
  "$build/game_screenshot_project" "$out"
