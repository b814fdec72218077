#!/bin/sh
# Shows the command picker, the item command picker and the wait,
# change-direction and jump dialogs on the real window system under Xvfb and
# saves a screenshot of each: <out>_picker.png, <out>_item_picker.png,
# <out>_wait.png, <out>_turn.png, <out>_jump.png.
# Usage: tools/command_dialogs_screenshot.sh [build folder] [output prefix]
set -e
build=${1:-build}
out=${2:-command_dialogs}
cmake --build "$build" -j3 --target command_dialogs_demo
unset QT_QPA_PLATFORM
exec xvfb-run -a -s "-screen 0 1024x768x24" "$build/tools/command_dialogs_demo/command_dialogs_demo" "$out"
