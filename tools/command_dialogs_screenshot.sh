#!/bin/sh
# Shows the command picker, the item command picker and the command dialogs
# on the real window system under Xvfb and saves a screenshot of each:
# <out>_picker.png, <out>_item_picker.png, <out>_wait.png, <out>_turn.png,
# <out>_jump.png, and from warp to loop <out>_warp.png, <out>_target.png,
# <out>_status.png, <out>_status2.png, <out>_vanish.png, <out>_get_item.png,
# <out>_graphic.png, <out>_anime_set.png, <out>_anime.png, <out>_effect.png,
# <out>_chara_effect.png, <out>_screen_effect.png, <out>_picture.png,
# <out>_screen_colour.png, <out>_background.png, <out>_sound.png,
# <out>_bgm.png, <out>_code.png, <out>_arrange.png, <out>_loop.png.
# Usage: tools/command_dialogs_screenshot.sh [build folder] [output prefix]
set -e
build=${1:-build}
out=${2:-command_dialogs}
cmake --build "$build" -j3 --target command_dialogs_demo
unset QT_QPA_PLATFORM
exec xvfb-run -a -s "-screen 0 1024x768x24" "$build/tools/command_dialogs_demo/command_dialogs_demo" "$out"
