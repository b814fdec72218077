#!/bin/sh
# Starts the editor on the real window system under Xvfb on a fresh copy of
# the demo project with one of its stages open, and saves a screenshot of the
# stage window, and beside it (<output>_<name>.png) of the block and character
# palette windows, the character group strip and the data move dialog; with a
# fourth file also one of the new-stage dialog.
# Usage: tools/editor_screenshot.sh [build folder] [output png] [stage file] [new-stage dialog png]
set -e
build=${1:-build}
out=${2:-editor_screenshot.png}
stage=${3:-data\\brek\\world1-1.brek_921}
cmake --build "$build" --target editor_screenshot demo_project
project="$build/editor-screenshot"
rm -rf "$project"
mkdir -p "$project"
cp -a "$build/demo/." "$project/"
case "$out" in /*) ;; *) out="$(pwd)/$out" ;; esac
new_stage=${4:-}
case "$new_stage" in ''|/*) ;; *) new_stage="$(pwd)/$new_stage" ;; esac
unset QT_QPA_PLATFORM
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tools/editor_screenshot/editor_screenshot" \
  "$project" "$stage" "$out" ${new_stage:+"$new_stage"}
