#!/bin/sh
# Shows the command picker, the item command picker and the command dialogs
# on the real window system under Xvfb and saves a screenshot of each:
# <out>_picker.png, <out>_item_picker.png, <out>_wait.png, <out>_turn.png,
# <out>_jump.png, <out>_straight.png, <out>_ground_turn.png,
# <out>_circle.png, <out>_charge.png, <out>_homing.png, <out>_offscreen.png,
# <out>_no_move.png, <out>_shot.png, <out>_sword.png,
# <out>_summon_block.png, <out>_summon_chara.png, <out>_summon_item.png,
# <out>_flow_control.png, <out>_stage_clear.png, <out>_game_wait.png,
# <out>_message.png.
# Usage: tools/command_dialogs_screenshot.sh [build folder] [output prefix]
set -e
build=${1:-build}
out=${2:-command_dialogs}
cmake --build "$build" -j3 --target command_dialogs_demo
unset QT_QPA_PLATFORM
exec xvfb-run -a -s "-screen 0 1024x768x24" "$build/tools/command_dialogs_demo/command_dialogs_demo" "$out"
