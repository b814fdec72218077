#!/bin/sh
# Shows the list editing control on the real window system under Xvfb and
# saves screenshots: <out>_lists.png (a numbered multi-select list with a
# selection, a single-select list with its separator row) and
# <out>_popup.png (the multi list's popup menu open).
# Usage: tools/editor_lists_screenshot.sh [build folder] [output prefix]
set -e
build=${1:-build}
out=${2:-editor_lists}
cmake --build "$build" --target editor_lists_demo
unset QT_QPA_PLATFORM
exec xvfb-run -a -s "-screen 0 1024x768x24" "$build/tools/editor_lists_demo/editor_lists_demo" "$out"
