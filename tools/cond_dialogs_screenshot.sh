#!/bin/sh
# Shows the condition chooser, the seven condition dialogs and the
# key-condition dialog on the real window system under Xvfb and saves a
# screenshot of each: <out>_chooser.png, <out>_kind1.png .. <out>_kind7.png,
# <out>_keys.png.
# Usage: tools/cond_dialogs_screenshot.sh [build folder] [output prefix]
set -e
build=${1:-build}
out=${2:-cond_dialogs}
cmake --build "$build" --target cond_dialogs_demo
unset QT_QPA_PLATFORM
exec xvfb-run -a -s "-screen 0 1024x768x24" "$build/tools/cond_dialogs_demo/cond_dialogs_demo" "$out"
