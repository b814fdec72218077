#!/bin/sh
# Opens the block, character and item data sheets on the demo project on
# the real window system under Xvfb and saves a screenshot of every page:
# <out>_block.png, <out>_chara1.png .. <out>_chara4.png, <out>_item1.png,
# <out>_item2.png; then the flow page in the item context, from
# tools/flow_page_screenshot.sh: <out>_flow_item_flows.png (with
# <out>_flow_page4.png and <out>_flow_flow_change.png).
# Usage: tools/record_sheets_screenshot.sh [build folder] [output prefix]
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
out=${2:-record_sheets}
case "$out" in /*) ;; *) out="$(pwd)/$out" ;; esac
cmake --build "$build" -j3 --target record_sheets_screenshot demo_project
(
    unset QT_QPA_PLATFORM
    cd "$build/demo"
    xvfb-run -a -s "-screen 0 1024x768x24" "$build/tools/record_sheets_screenshot/record_sheets_screenshot" "$out"
)
exec "$here/flow_page_screenshot.sh" "$build" "${out}_flow"
