#!/bin/sh
# Plays the demo under Xvfb and saves screenshots of the title, the world
# map and a stage frame.
# Usage: tools/demo_screenshots.sh [build folder] [output folder]
set -e
build=${1:-build}
out=${2:-demo_screenshots}
cmake --build "$build" --target demo_screenshots demo_project
project="$build/demo-screenshots"
rm -rf "$project"
mkdir -p "$project"
cp -a "$build/demo/." "$project/"
unset QT_QPA_PLATFORM
exec xvfb-run -a -s "-screen 0 1024x768x24" "$build/tools/demo_play/demo_screenshots" "$project" "$out"
