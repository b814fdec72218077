#!/bin/sh
# Opens the database window on the demo project on the real window system
# under Xvfb and saves screenshots of every page, the graphic chooser and the
# dialogs 221, 223 and 236: <out>_page0.png .. <out>_page10.png,
# <out>_chooser.png, <out>_221.png, <out>_223.png, <out>_236.png.
# Usage: tools/database_screenshot.sh [build folder] [output prefix]
set -e
build=$(cd "${1:-build}" && pwd)
out=${2:-database}
case "$out" in /*) ;; *) out="$(pwd)/$out" ;; esac
cmake --build "$build" --target database_screenshot demo_project
unset QT_QPA_PLATFORM
cd "$build/demo"
exec xvfb-run -a -s "-screen 0 1024x768x24" "$build/tools/database_screenshot/database_screenshot" "$out"
