#!/bin/sh
# Shows the flow page as page 4 of the character sheet, the dialog of the
# item command "フローの変更" and the flow page it opens on the real window
# system under Xvfb, and saves a screenshot of each: <out>_page4.png,
# <out>_flow_change.png, <out>_item_flows.png.
# Usage: tools/flow_page_screenshot.sh [build folder] [output prefix]
set -e
build=${1:-build}
out=${2:-flow_page}
cmake --build "$build" -j3 --target flow_page_demo
unset QT_QPA_PLATFORM
exec xvfb-run -a -s "-screen 0 1024x768x24" "$build/tools/flow_page_demo/flow_page_demo" "$out"
