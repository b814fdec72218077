#!/bin/sh
# Shows the editor's tool bar with a tooltip, a property sheet, the value and
# text input dialogs and the wait window on the real window system under Xvfb
# and saves screenshots: <out>_toolbar.png, <out>_sheet.png, <out>_value.png,
# <out>_text.png and <out>_wait.png.
# Usage: tools/editor_dialogs_screenshot.sh [build folder] [output prefix]
set -e
build=${1:-build}
out=${2:-editor_dialogs}
cmake --build "$build" --target editor_dialogs_demo
unset QT_QPA_PLATFORM
exec xvfb-run -a -s "-screen 0 1024x768x24" "$build/tools/editor_dialogs_demo/editor_dialogs_demo" "$out"
