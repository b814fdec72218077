#!/bin/sh
# Starts the editor on the real window system under Xvfb on a fresh copy of
# the demo project with one of its stages open, opens the settings windows
# through the stage editor's menu commands (stage settings, world map,
# system settings, project options, stage options, edit options, bitmap
# conversion tool) and saves a PNG of each window and of every sheet page,
# and of the dialogs 136, 153 and 161 where they can be reached:
# <prefix>_<window>[_pageN].png. A window that does not open on this build
# is skipped with a line.
# Usage: tools/editor_settings_screenshot.sh [build folder] [output prefix] [stage file]
set -e
build=$(cd "${1:-build}" && pwd)
out=${2:-settings}
stage=${3:-data\\brek\\world1-1.brek_921}
case "$out" in /*) ;; *) out="$(pwd)/$out" ;; esac
cmake --build "$build" --target editor_settings_screenshot demo_project
project="$build/settings-screenshot"
rm -rf "$project"
mkdir -p "$project"
cp -a "$build/demo/." "$project/"
unset QT_QPA_PLATFORM
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tools/editor_settings_screenshot/editor_settings_screenshot" \
  "$project" "$stage" "$out"
