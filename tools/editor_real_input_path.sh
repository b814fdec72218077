#!/usr/bin/env bash
# The author's path through the editor's real windows, with pointer moves,
# clicks, drags and keys sent to them (xdotool) on a virtual X display of its
# own, without a window manager or under one (--wm openbox): a new stage from
# the tool bar; in each palette a tile chosen by a click; blocks placed by
# clicks and by a rectangle drag, the player and items by clicks, all at
# named cells; Ctrl+S saves (the stage's name typed into the file dialog) and
# F5 test-plays until the player's frame log shows the stage running with
# the player where it was placed. The saved stage must then hold every object
# in the cell that was clicked, and nothing else.
#
# In world 1-1 of the demo, before the new stage, one press of → must move
# the view one column (seen by where a row of blocks shows), both with the
# focus given to the stage window by a click in its view and after a Space
# pressed there, without a click.
#
# On the way it also checks that Space switches one layer per press (block,
# character, item, block), by the palettes shown, wherever the key arrives;
# that no two editor windows' frames overlap when the stage opens, on each
# layer change and in the world map editor; and that a click on the stage
# window's status bar paints nothing. Under the window manager it also
# minimizes the stage options dialog through the manager's button, cancels
# it and clicks a cell of the stage window; and moves a palette and the stage window by their title
# bars, closes the editor by its close box and starts it again: every window
# must come back where it was left. At the end the stage options dialog
# (Alt+S, O) must close by Escape, after which a press on the stage view
# places a brick; then two characters are placed side by side and a range
# held over them with the right button: R must turn each once (their facing
# bytes in the saved stage, printed by stage_cells --facing), Q must clear
# both and one Ctrl+Z bring back what the stage held before Q. These checks
# go on after a fault and the run fails at its end with each fault found.
#
# Screen points come from the windows' geometry (xwininfo), the top of each
# window's drawing area (the first row below its menu bar and tool bar that
# is not the bars' grey) and the sizes of a cell and of a tool button.
#
# It runs the Tessaly and Tessaly_Game of a build folder made with the tests
# (stage_cells reads the saved stage) on a copy of the build's demo, in a
# temporary folder inside the build folder, removed after a pass and kept
# after a failure. A sanitizer report in either program's output fails it.
# The folders are named in Japanese, as a Japanese user names them: the
# programs run from the kit folder bin/ in editor-real-input.ゲーム制作.XXXXXX/
# (test play starts the player from beside the editor there), on the
# project in its はじめてのゲーム/, where the saved stage is read back.
#
# Usage: tools/editor_real_input_path.sh [--wm openbox] [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
wm=""
if [[ "${1:-}" == "--wm" ]]; then
  wm="${2:-}"
  [[ "$wm" == openbox ]] || { echo "editor_real_input_path: --wm takes openbox" >&2; exit 2; }
  shift 2
fi
build="$(realpath -m "${1:-$root/build}")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# A sanitized build draws many times slower: every wait below is as many
# times longer.
source "$root/tools/sanitizers/slow_factor.sh"
slow="$(slow_factor "$build")"
export SDL_AUDIODRIVER=dummy

path_name=editor_real_input_path
work_name=editor-real-input
source "$root/tools/editor_path_setup.sh"
frames="$work/frames.txt"

# What the screen shows, read from xwd's dumps.
cat >"$work/screen.py" <<'EOF'
import struct, sys

def load(path):
    data = open(path, "rb").read()
    h = struct.unpack(">25I", data[:100])
    header, order, width, height, per_line, colours = h[0], h[7], h[4], h[5], h[12], h[19]
    return data, header + colours * 12, width, height, per_line, h[11] // 8, order

def pixel(img, x, y):
    data, offset, width, height, per_line, size, order = img
    if not (0 <= x < width and 0 <= y < height):
        return None
    at = offset + y * per_line + x * size
    b = data[at:at + size]
    if order == 0:
        return (b[2], b[1], b[0])
    return (b[-3], b[-2], b[-1])

def bars_grey(p):
    return p is not None and p[0] == p[1] == p[2] and 190 <= p[0] <= 250

command, img = sys.argv[1], load(sys.argv[2])
args = [int(a) for a in sys.argv[3:]]
if command == "below-bars":
    # The first row from y0 to y1 in column x that is not the bars' grey.
    x, y0, y1 = args
    for y in range(y0, y1):
        if not bars_grey(pixel(img, x, y)):
            print(y)
            break
elif command == "grey":
    # Whether a point shows the bars' grey.
    x, y = args
    sys.exit(0 if bars_grey(pixel(img, x, y)) else 1)
elif command == "drawn":
    # Whether the inside of a cell shows anything but the empty background.
    x0, y0, size = args
    inside = [pixel(img, x, y) for y in range(y0 + 4, y0 + size - 4) for x in range(x0 + 4, x0 + size - 4)]
    sys.exit(0 if any(p not in (None, (0, 0, 0)) for p in inside) else 1)
EOF
shot="$work/screen.xwd"
screen() { xwd -root -silent >"$shot"; }

editor_alive() { kill -0 "$editor_pid" 2>/dev/null; }

# Runs a check again until it holds; fails with the description after the
# deadline (seconds) or when the editor ended.
wait_for() {
  local seconds=$(($1 * slow)) what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    editor_alive || fail "the editor ended while waiting for $what"
    ((SECONDS < deadline)) || fail "no $what within $seconds s"
    sleep 0.2
  done
}

# A window's drawing rectangle on the screen (X, Y, WIDTH, HEIGHT), its
# border (BORDER) and whether it is shown (MAPPED 1). xdotool's geometry
# counts a window manager's frame offset twice: xwininfo's is the screen's.
geometry() {
  local info
  info="$(xwininfo -id "$1" 2>/dev/null)" || return 1
  X="$(sed -n 's/^ *Absolute upper-left X: *\(-*[0-9]*\)$/\1/p' <<<"$info")"
  Y="$(sed -n 's/^ *Absolute upper-left Y: *\(-*[0-9]*\)$/\1/p' <<<"$info")"
  WIDTH="$(sed -n 's/^ *Width: *\([0-9]*\)$/\1/p' <<<"$info")"
  HEIGHT="$(sed -n 's/^ *Height: *\([0-9]*\)$/\1/p' <<<"$info")"
  BORDER="$(sed -n 's/^ *Border width: *\([0-9]*\)$/\1/p' <<<"$info")"
  MAPPED=0
  grep -q 'Map State: IsViewable' <<<"$info" && MAPPED=1
  [[ -n "$X" && -n "$Y" && -n "$WIDTH" && -n "$HEIGHT" ]]
}
# The outer rectangle of a window's frame (FX, FY, FW, FH), the window
# manager's decoration and borders included: the window's ancestor that is a
# child of the root (the window itself without a window manager).
frame_of() {
  local id=$1 info
  while info="$(xwininfo -children -id "$id" 2>/dev/null)"; do
    grep -q '^ *Parent window id: 0x[0-9a-f]* (the root window)' <<<"$info" && break
    id="$(sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$info")"
    [[ -n "$id" ]] || return 1
  done
  geometry "$id" || return 1
  FX=$((X - BORDER)); FY=$((Y - BORDER)); FW=$((WIDTH + 2 * BORDER)); FH=$((HEIGHT + 2 * BORDER))
}

# The visible window whose whole name matches, on the screen (the editor's
# hidden main window lies far outside it).
found=""
find_window() {
  found=""
  local id
  for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null || true); do
    geometry "$id" || continue
    if ((X < 1280 && Y < 1024)); then found="$id"; return 0; fi
  done
  return 1
}
window() {
  wait_for 120 "window \"$1\"" find_window "^$1\$"
  echo "$found"
}

# A window's place (X, Y, WIDTH, HEIGHT) and the top of its drawing area
# (TOP), which starts at its left edge. The window is raised first: without
# a window manager a click does not bring it forward; with one it is
# activated, as the manager does on a click.
TOP=0
top_seen=""
find_top() {
  screen
  local top
  top="$(python3 "$work/screen.py" below-bars "$shot" $((X + WIDTH - 24)) $((Y + 1)) $((Y + HEIGHT)))"
  # A menu bar and a tool bar lie above the drawing area; the same answer
  # twice, for a window still being drawn.
  if [[ -n "$top" ]] && ((top >= Y + tool_bar + 10)) && [[ "$top" == "$top_seen" ]]; then
    TOP=$top
    return 0
  fi
  top_seen="$top"
  return 1
}
place_of() {
  if [[ -n "$wm" ]]; then xdotool windowactivate --sync "$1"; else xdotool windowraise "$1"; fi
  geometry "$1" || fail "window $1 is gone"
  top_seen=""
  wait_for 60 "drawing area in window $1" find_top
}

cell=32
tool_button=23
tool_separator=8
tool_bar=28

# A click as a hand makes it: the button stays down a moment (the editor
# reads the button's state when it handles the press).
click_at() {
  xdotool mousemove --sync "$1" "$2"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
  sleep 0.2
}

# Tool bar buttons by their left edge in the bar. A button that another of
# the editor's windows covers is a fault; the menu's keys given as the third
# argument (xdotool key names, one key a word) then do the same.
click_tool() {
  place_of "$1"
  local x=$((X + $2 + tool_button / 2)) y=$((TOP - tool_bar + 11)) cover key
  cover="$(covering "$1" "$x" "$y")"
  if [[ -n "$cover" ]]; then
    problem "the tool bar button at ($x, $y) of \"$(xdotool getwindowname "$1")\" lies under \"$cover\""
    [[ -n "${3:-}" ]] || fail "no other way to the tool bar button at ($x, $y)"
    focus_window "$1"
    for key in $3; do
      xdotool key "$key"
      sleep 0.3
    done
    return 0
  fi
  click_at "$x" "$y"
}

# A palette's tile (its index; eight a row) and its pen buttons (0 normal,
# 2 rectangle).
click_tile() {
  local palette
  palette="$(window "$1")"
  place_of "$palette"
  click_at $((X + ($2 % 8) * cell + cell / 2)) $((TOP + ($2 / 8) * cell + cell / 2))
}
click_pen() {
  local palette
  palette="$(window "$1")"
  click_tool "$palette" $(($2 * tool_button))
}

# The stage window's cells, and what the stage view shows in one (columns 9
# and 10 hold the view's red guide line, so nothing is placed there).
stage=""
cell_x() { echo $((SX + $1 * cell + cell / 2)); }
cell_y() { echo $((STOP + $1 * cell + cell / 2)); }
cell_drawn() {
  screen
  python3 "$work/screen.py" drawn "$shot" $((SX + $1 * cell)) $((STOP + $2 * cell)) "$cell"
}
# A click on a cell: the button stays down until the cell shows what was
# placed there.
click_cell() {
  xdotool mousemove --sync "$(cell_x "$1")" "$(cell_y "$2")"
  sleep 0.1
  xdotool mousedown 1
  wait_for 60 "drawing at cell ($1, $2) after a press on it" cell_drawn "$1" "$2"
  xdotool mouseup 1
  sleep 0.2
}
# A drag from one cell to another, through a few points between them.
drag_cells() {
  local x0 y0 x1 y1 i
  x0="$(cell_x "$1")"; y0="$(cell_y "$2")"; x1="$(cell_x "$3")"; y1="$(cell_y "$4")"
  xdotool mousemove --sync "$x0" "$y0"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.2
  for i in 1 2 3 4; do
    xdotool mousemove --sync $((x0 + (x1 - x0) * i / 4)) $((y0 + (y1 - y0) * i / 4))
    sleep 0.1
  done
  sleep 0.2
  xdotool mouseup 1
  sleep 0.2
  wait_for 60 "drawing at cell ($3, $4) after a drag to it" cell_drawn "$3" "$4"
  wait_for 60 "drawing at cell ($1, $2) after a drag from it" cell_drawn "$1" "$2"
}

# The stage window's tool bar: new, open, save | undo, redo | the block,
# character and item layers | test play.
layer_button() { echo $((3 * tool_button + tool_separator + 2 * tool_button + tool_separator + $1 * tool_button)); }
# The same from the menu: 編集(&E) > パレット変更(&P) > ブロック(&B), キャラ(&C), アイテム(&I).
layer_keys() { echo "alt+e p ${1}"; }

# The keyboard's focus to a window: through the window manager where there
# is one.
focus_window() {
  if [[ -n "$wm" ]]; then xdotool windowactivate --sync "$1"; else xdotool windowfocus --sync "$1"; fi
}
keys_to() {
  focus_window "$1"
  sleep 0.2
  xdotool key --clearmodifiers "$2"
}
# Ctrl and a key: Ctrl stays down until the check holds (the editor reads
# Ctrl's state when it handles the key), as a hand holds it until the
# program answers.
ctrl_key_to() {
  local target=$1 key=$2 what=$3
  shift 3
  focus_window "$target"
  sleep 0.2
  xdotool keydown ctrl
  sleep 0.2
  xdotool key "$key"
  wait_for 120 "$what" "$@"
  xdotool keyup ctrl
}

# The name of another editor window above a window whose frame holds a point
# of it, by the window manager's stacking (without one, the window was raised).
covering() {
  [[ -n "$wm" ]] || return 0
  local id name above=() w
  for w in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^[^#]*#//; s/,/ /g'); do
    if ((w == $1)); then above=(); else above+=($((w))); fi
  done
  while read -r id name; do
    [[ " ${above[*]} " == *" $id "* ]] || continue
    frame_of "$id" || continue
    if (($2 >= FX && $2 < FX + FW && $3 >= FY && $3 < FY + FH)); then echo "$name"; return 0; fi
  done < <(editor_windows)
}

# The editor's windows shown on the screen, "id name" a line.
editor_windows() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$editor_pid" 2>/dev/null || true); do
    geometry "$id" || continue
    ((MAPPED && X < 1280 && Y < 1024 && X + WIDTH > 0 && Y + HEIGHT > 0)) || continue
    echo "$id $(xdotool getwindowname "$id" 2>/dev/null)"
  done
}
# Each shown window's frame, "x y w h|name" a line.
editor_frames() {
  local id name
  while read -r id name; do
    frame_of "$id" && echo "$FX $FY $FW $FH|$name"
  done < <(editor_windows)
}
# A command's answer once it is the same twice, half a second apart
# (windows placed after they are shown), within ten seconds.
settled() {
  local before="" now deadline=$((SECONDS + 10 * slow))
  now="$("$@")"
  until [[ "$now" == "$before" ]] || ((SECONDS >= deadline)); do
    before="$now"
    sleep 0.5
    now="$("$@")"
  done
  echo "$now"
}
# No two shown editor windows' frames overlap.
check_frames_apart() {
  local report
  report="$(settled editor_frames | python3 -c '
import sys
wins = []
for line in sys.stdin:
    rect, name = line.rstrip("\n").split("|", 1)
    wins.append(([int(v) for v in rect.split()], name))
for i, (a, an) in enumerate(wins):
    for b, bn in wins[i + 1:]:
        w = min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0])
        h = min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1])
        if w > 0 and h > 0:
            print("\"%s\" at (%d,%d) %dx%d and \"%s\" at (%d,%d) %dx%d overlap by %dx%d" % (an, *a, bn, *b, w, h))
')"
  [[ -z "$report" ]] || problem "$1: editor windows' frames overlap: ${report//$'\n'/; }"
}

# The palettes and the group strip shown, their names sorted and joined.
shown_palettes() {
  editor_windows | cut -d' ' -f2- | grep -E 'パレット$|グループ情報$' | LC_ALL=C sort | paste -sd'|' || true
}
layer_palettes() {
  case $1 in
    block) printf '%s\n' "[コモン]ブロックパレット" "[ステージ]ブロックパレット" ;;
    character) printf '%s\n' "[コモン]キャラパレット" "[ステージ]キャラパレット" "キャラのグループ情報" ;;
    item) printf '%s\n' "[コモン]アイテムパレット" "[ステージ]アイテムパレット" ;;
  esac | LC_ALL=C sort | paste -sd'|'
}

# The middle of a window's title bar (TX, TY), drawn by the window manager.
title_point() {
  geometry "$1" || fail "window $1 is gone"
  local client_y=$Y
  frame_of "$1" || fail "no frame for window $1"
  ((client_y - FY >= 10)) || fail "window $1 has no title bar above it (frame at y $FY, window at y $client_y)"
  TX=$((FX + FW / 3))
  TY=$((FY + (client_y - FY) / 2))
}
# The focus to a window as a hand gives it: a click on its title bar under a
# window manager.
focus_by_hand() {
  if [[ -n "$wm" ]]; then
    title_point "$1"
    click_at "$TX" "$TY"
    # A second click there within the double-click time would maximize it.
    sleep 0.5
  else
    xdotool windowfocus --sync "$1"
  fi
}

# The stage window shown again after something hid it: told as a fault,
# then brought back as a task bar would.
stage_shown() { geometry "$stage" && ((MAPPED)); }
stage_back() {
  stage_shown && return 0
  problem "$1: the stage window is not shown (editor windows shown: [$(editor_windows | cut -d' ' -f2- | paste -sd'|')])"
  xdotool windowactivate "$stage" 2>/dev/null || xdotool windowmap "$stage" 2>/dev/null || true
  wait_for 30 "stage window shown again when asked for (the editor lost it)" stage_shown
}

# Space pressed once, in the window whose name matches $2 (or where the focus
# is when $2 is empty); the palettes shown must turn from layer $3 to $4.
space_press() {
  local what=$1 target=$2 from=$3 to=$4 before after previous where deadline
  before="$(shown_palettes)"
  if [[ -n "$target" ]]; then
    find_window "$target" || { problem "$what: no window \"$target\" shown (palettes shown: [$before])"; return 0; }
    focus_by_hand "$found"
  fi
  where="$(xdotool getwindowfocus getwindowname 2>/dev/null || echo "no window")"
  xdotool key space
  deadline=$((SECONDS + 10 * slow))
  after="$before"
  while [[ "$after" == "$before" ]] && ((SECONDS < deadline)); do
    sleep 0.2
    after="$(shown_palettes)"
  done
  # A layer passed through on the way: the answer held for a second. None
  # shown is the switch under way (the old palettes hidden, the new not yet
  # shown), not an answer.
  previous=""
  deadline=$((SECONDS + 10 * slow))
  while [[ "$after" != "$previous" || -z "$after" ]] && ((SECONDS < deadline)); do
    previous="$after"
    sleep 1
    after="$(shown_palettes)"
  done
  if [[ "$after" != "$(layer_palettes "$to")" ]]; then
    problem "$what, from the $from layer with the focus in \"$where\": the palettes shown are [$after], not the $to layer's [$(layer_palettes "$to")]"
  fi
  stage_back "$what"
  check_frames_apart "after $what"
}
# The block layer by its tool bar button, when it is not shown.
block_layer() {
  [[ "$(shown_palettes)" == "$(layer_palettes block)" ]] && return 0
  click_tool "$stage" "$(layer_button 0)" "$(layer_keys b)"
  blocks_shown() { [[ "$(shown_palettes)" == "$(layer_palettes block)" ]]; }
  wait_for 30 "the block layer's palettes after its tool bar button" blocks_shown
}

say "starting $editor_program on a copy of the demo"
cd "$project"
TESSALY_FRAME_LOG="$frames" "$work/bin/Tessaly" >"$log" 2>&1 &
editor_pid=$!
say "the demo's first start opens world 1-1"
stage="$(window 'Tessaly  data\\brek\\world1-1\.brek_921')"

say "→ in world 1-1 (64 columns wide): one column a press"
# Whether a check holds within the seconds given; a fault, not the end of
# the run, when it does not.
holds_within() {
  local deadline=$((SECONDS + $1 * slow))
  shift
  until "$@"; do
    editor_alive || fail "the editor ended while waiting for: $*"
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}
# The view's first column. Row 9 of world 1-1 holds blocks in columns 12 to
# 16 and none in columns 17 to 38: the view column where that run ends,
# looked for right of the centre lines (view columns 9 and 10), is 16 less
# the first column shown.
view_column() {
  screen
  # screen.py's "drawn" for each of the columns, in one run of Python.
  python3 - "$work/screen.py" "$shot" "$SX" $((STOP + 9 * cell)) "$cell" <<'EOF'
import runpy, sys
script, shot, x0, y, size = sys.argv[1], sys.argv[2], *map(int, sys.argv[3:])
end = None
for column in range(11, 20):
    sys.argv = [script, "drawn", shot, str(x0 + column * size), str(y), str(size)]
    try:
        runpy.run_path(script)
    except SystemExit as answer:
        if answer.code == 0:
            end = column
if end is not None:
    print(16 - end)
EOF
}
# → pressed once where the focus is: the view must move one column.
right_press() {
  local what=$1 before after where
  before="$(view_column)"
  [[ -n "$before" ]] || { problem "$what: the blocks of row 9 are not in the view's columns 11 to 19 before →"; return 0; }
  where="$(xdotool getwindowfocus getwindowname 2>/dev/null || echo "no window")"
  xdotool key Right
  view_moved() { after="$(view_column)"; [[ "$after" != "$before" ]]; }
  holds_within 5 view_moved || true
  # A second step from the same press comes within a moment.
  sleep $((1 * slow))
  after="$(view_column)"
  if [[ -z "$after" ]]; then
    problem "$what (the focus in \"$where\"): the blocks of row 9 left the view's columns 11 to 19 after one →"
  elif ((after - before != 1)); then
    problem "$what (the focus in \"$where\"): one → moved the view $((after - before)) column(s), not one (its first column went from $before to $after)"
  fi
}
place_of "$stage"
SX=$X
STOP=$TOP
say "→ with the focus given to the stage window by a click in its view (row 3: sky, world 1-1 is replaced next)"
click_at "$(cell_x 2)" "$(cell_y 3)"
right_press "→ after a click in the stage view"
say "→ after a Space in the stage window, without a click"
layer_now=none
for l in block character item; do
  if [[ "$(shown_palettes)" == "$(layer_palettes "$l")" ]]; then layer_now=$l; fi
done
case $layer_now in
  block) layer_next=character ;;
  character) layer_next=item ;;
  *) layer_next=block ;;
esac
xdotool key space
next_shown() { [[ "$(shown_palettes)" == "$(layer_palettes "$layer_next")" ]]; }
holds_within 10 next_shown ||
  problem "Space in the stage window before →, from the $layer_now layer: the palettes shown are [$(shown_palettes)], not the $layer_next layer's"
sleep $((1 * slow))
right_press "→ after a Space pressed in the stage window"
block_layer

say "a new stage from the tool bar, in place of world 1-1"
click_tool "$stage" 0
dialog="$(window "ステージの新規作成")"
keys_to "$dialog" Return
keys_to "$(window "新規作成の確認")" Return
window "\[コモン\]ブロックパレット" >/dev/null
window "\[ステージ\]ブロックパレット" >/dev/null
# The stage window is made anew for the stage.
stage="$(window Tessaly)"
place_of "$stage"
SX=$X
STOP=$TOP
for c in 0 5 19; do
  for r in 0 7 13; do
    if cell_drawn "$c" "$r"; then fail "the new stage shows something at ($c, $r)"; fi
  done
done
check_frames_apart "after the new stage opened"

say "blocks: brick by clicks, ground by a rectangle drag, the stage palette's block by a click"
click_tile "\[コモン\]ブロックパレット" 2
click_pen "\[コモン\]ブロックパレット" 0
click_cell 3 8
click_cell 4 8
click_cell 7 3
click_tile "\[コモン\]ブロックパレット" 1
click_pen "\[コモン\]ブロックパレット" 2
drag_cells 0 12 19 13
click_tile "\[ステージ\]ブロックパレット" 1
click_pen "\[ステージ\]ブロックパレット" 0
click_cell 12 8

say "characters: the player and the stage palette's character"
click_tool "$stage" "$(layer_button 1)" "$(layer_keys c)"
window "キャラのグループ情報" >/dev/null
check_frames_apart "after the character layer's tool bar button"
click_tile "\[コモン\]キャラパレット" 1
click_pen "\[コモン\]キャラパレット" 0
click_cell 2 11
click_tile "\[ステージ\]キャラパレット" 1
click_cell 17 11

say "items: a coin and the stage palette's item"
click_tool "$stage" "$(layer_button 2)" "$(layer_keys i)"
window "\[コモン\]アイテムパレット" >/dev/null
check_frames_apart "after the item layer's tool bar button"
click_tile "\[コモン\]アイテムパレット" 1
click_pen "\[コモン\]アイテムパレット" 0
click_cell 6 10
click_tile "\[ステージ\]アイテムパレット" 1
click_cell 8 5

say "Space, three presses from the block layer, the focus where the editor leaves it"
block_layer
focus_by_hand "$stage"
space_press "Space press 1 of 3" "" block character
space_press "Space press 2 of 3" "" character item
space_press "Space press 3 of 3" "" item block
say "Space, three presses, each in another window"
block_layer
space_press "Space in the stage block palette" "\[ステージ\]ブロックパレット" block character
space_press "Space in the group strip" "キャラのグループ情報" character item
space_press "Space in the common item palette" "\[コモン\]アイテムパレット" item block
block_layer

say "a click on the status bar with a brick chosen"
click_tile "\[コモン\]ブロックパレット" 2
click_pen "\[コモン\]ブロックパレット" 0
place_of "$stage"
SX=$X
STOP=$TOP
# The status bar lies below the view's fifteen rows and its scroll bar; the
# last row (14) is empty.
status_x="$(cell_x 5)"
status_y=$((Y + HEIGHT - 12))
screen
python3 "$work/screen.py" grey "$shot" "$status_x" "$status_y" ||
  fail "no status bar at ($status_x, $status_y), under the stage window's view"
click_at "$status_x" "$status_y"
sleep $((1 * slow))
if cell_drawn 5 14; then
  problem "a click on the status bar at ($status_x, $status_y) drew into cell (5, 14) of the stage view"
fi

say "the world map editor from the menu (Alt+P, W)"
focus_by_hand "$stage"
xdotool key alt+p
sleep 0.3
xdotool key w
map="$(window "ワールドマップ")"
window "マップチップパレット" >/dev/null
check_frames_apart "in the world map editor with its map chip palette"
# Its tool bar: save | undo, redo | map chips, events.
click_tool "$map" $((3 * tool_button + 2 * tool_separator + tool_button))
window "イベントパレット" >/dev/null
check_frames_apart "in the world map editor with its event palette"
say "the world map editor closed from its menu (Alt+F, E)"
focus_by_hand "$map"
xdotool key alt+f
sleep 0.3
xdotool key e
# Asked whether to save the map: いいえ (Alt+N), nothing of it was changed.
map_gone() {
  if find_window "^保存確認\$"; then
    focus_window "$found"
    xdotool key alt+n
    sleep 0.5
  fi
  ! find_window "^ワールドマップ\$" && stage_shown
}
wait_for 60 "the stage window back after the world map editor closed" map_gone
place_of "$stage"
((X == SX && TOP == STOP)) || fail "the stage view moved from ($SX, $STOP) to ($X, $TOP)"

say "Ctrl+S: the stage's name typed into the file dialog"
saved="$project/data/brek/RealInput.brek_921"
ctrl_key_to "$stage" s "file dialog after Ctrl+S" find_window "^保存先のファイルの選択\$"
chooser="$found"
focus_window "$chooser"
sleep 0.3
# The name alone (the Japanese names of the folders, typed by xdotool, did
# not reach the dialog whole): the dialog opens in the project's data/brek,
# so the file lands there only when the dialog's folder is the project's.
xdotool type --delay 20 "${saved##*/}"
xdotool key Return
stage_saved() { [[ -s "$saved" ]] && find_window "^Tessaly  " ; }
wait_for 60 "saved stage $saved" stage_saved

say "F5: test play"
: >"$frames"
keys_to "$stage" F5
# Stage play logs a frame a line, the player's place first; a minute of
# frames shows it running.
running() { (($(grep -c ' P ' "$frames" 2>/dev/null || true) >= 60)); }
wait_for 180 "60 frames of stage play in the frame log $frames" running
first="$(grep -m1 ' P ' "$frames")"
read -r _ _ _ _ player_x _ <<<"$first"
# Positions are in dots with a margin of ten cells: the player placed at
# column 2 starts at (2 + 10) * 32 + 8.5.
[[ "$player_x" == "392.50" ]] || fail "test play started the player at x $player_x, not 392.50 (column 2): $first"

say "the saved stage, cell by cell"
expected="$work/expected.txt"
actual="$work/actual.txt"
{
  echo "size 20 15"
  echo "block 3 8 2 brick"
  echo "block 4 8 2 brick"
  echo "block 7 3 2 brick"
  # The stage palette's own entries: graphic 1, no name.
  echo "block 12 8 1"
  for r in 12 13; do
    for c in $(seq 0 19); do echo "block $c $r 1 ground"; done
  done
  echo "chara 2 11 1 hero"
  echo "chara 17 11 1"
  echo "item 6 10 1 coin"
  echo "item 8 5 1"
} >"$expected"
"$reader" "$saved" >"$actual" || fail "stage_cells could not read $saved"
# Told as a fault, so that the checks after it still run.
difference="$(python3 - "$expected" "$actual" <<'EOF'
import sys
expected = [l.split() for l in open(sys.argv[1]) if l.strip()]
actual = [l.split() for l in open(sys.argv[2]) if l.strip()]
missing = [e for e in expected if e not in actual]
extra = [a for a in actual if a not in expected]
for e in missing:
    print("-", " ".join(e))
for a in extra:
    print("+", " ".join(a))
EOF
)"
[[ -z "$difference" ]] ||
  problem "the saved stage differs from the cells clicked (- clicked, + saved): ${difference//$'\n'/; }"

say "the test play ended by Escape in the player's window"
game_pid="$(pgrep -P "$editor_pid" | head -1 || true)"
[[ -n "$game_pid" ]] || fail "no test play running under the editor"
game_window=""
find_game() { game_window="$(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | head -1)"; [[ -n "$game_window" ]]; }
wait_for 60 "the test play's window" find_game
focus_window "$game_window"
xdotool key Escape
game_ended() { ! kill -0 "$game_pid" 2>/dev/null; }
wait_for 60 "the test play's end after Escape" game_ended
wait_for 60 "the stage window after the test play" stage_shown

if [[ -n "$wm" ]]; then
  say "a palette and the stage window moved by their title bars, the editor closed by its close box and started again"
  block_layer
  # A drag by the title bar, through a few points on the way.
  drag_title() {
    local id=$1 dx=$2 dy=$3 what=$4 i
    title_point "$id"
    geometry "$id"
    local to_x=$((X + dx)) to_y=$((Y + dy))
    xdotool mousemove --sync "$TX" "$TY"
    sleep 0.1
    xdotool mousedown 1
    sleep 0.2
    for i in 1 2 3 4 5 6 7 8; do
      xdotool mousemove --sync $((TX + dx * i / 8)) $((TY + dy * i / 8))
      sleep 0.1
    done
    sleep 0.2
    xdotool mouseup 1
    # The window manager may let an edge snap to another window's: the
    # place it was left at is the one it shows after the drag.
    moved_to() { geometry "$1" && ((X - $2 < 8 && $2 - X < 8 && Y - $3 < 8 && $3 - Y < 8)); }
    wait_for 30 "$what dragged by its title to about ($to_x, $to_y)" moved_to "$id" "$to_x" "$to_y"
    sleep 0.5
  }
  palette="$(window "\[コモン\]ブロックパレット")"
  drag_title "$palette" 40 330 "the common block palette"
  drag_title "$stage" -30 100 "the stage window"
  # Every window's place as it was left.
  places() {
    local id name
    while read -r id name; do
      geometry "$id" && echo "$name|$X $Y $WIDTH $HEIGHT"
    done < <(editor_windows) | LC_ALL=C sort
  }
  places >"$work/places-left.txt"
  config="$project/e_data/EditConfig.dat"
  config_before="$(stat -c %y "$config" 2>/dev/null || echo none)"
  sleep 1
  title_point "$stage"
  # The close box: the frame's last button.
  click_at $((FX + FW - 11)) "$TY"
  deadline=$((SECONDS + 60 * slow))
  while kill -0 "$editor_pid" 2>/dev/null; do
    ((SECONDS < deadline)) ||
      fail "the editor still runs a minute after a click on its close box (windows shown: [$(editor_windows | cut -d' ' -f2- | paste -sd'|')])"
    sleep 0.2
  done
  status=0
  wait "$editor_pid" || status=$?
  editor_pid=""
  ((status == 0)) || problem "the editor ended with status $status after a click on its close box"
  config_after="$(stat -c %y "$config" 2>/dev/null || echo none)"
  [[ "$config_after" != none && "$config_after" != "$config_before" ]] ||
    problem "the editor did not write $config when it was closed"
  say "the editor started again"
  "$work/bin/Tessaly" >>"$log" 2>&1 &
  editor_pid=$!
  stage="$(window "Tessaly  .*RealInput\.brek_921")"
  window "\[コモン\]ブロックパレット" >/dev/null
  window "\[ステージ\]ブロックパレット" >/dev/null
  settled places >"$work/places-again.txt"
  report="$(python3 - "$work/places-left.txt" "$work/places-again.txt" <<'EOF'
import sys
def read(path):
    return dict(l.rstrip("\n").split("|", 1) for l in open(path) if "|" in l)
left, again = read(sys.argv[1]), read(sys.argv[2])
for name, rect in left.items():
    now = again.get(name)
    if now is None:
        print("\"%s\" (left at %s) is not shown" % (name, rect))
    elif now != rect:
        print("\"%s\" came back at %s, left at %s (x y width height)" % (name, now, rect))
EOF
)"
  [[ -z "$report" ]] || problem "after a restart: ${report//$'\n'/; }"
fi

if [[ -n "$wm" ]]; then
  say "the stage options dialog minimized by the window manager's button, then cancelled"
  focus_by_hand "$stage"
  xdotool key alt+s
  sleep 0.3
  xdotool key o
  dialog="$(window "ステージオプション")"
  title_point "$dialog"
  # The frame's buttons at its right: iconify, maximize, close.
  iconify_x=$((FX + FW - 43))
  click_at "$iconify_x" "$TY"
  iconic() { xprop -id "$dialog" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
  wait_for 30 "the stage options dialog minimized after a click on ($iconify_x, $TY)" iconic
  # Brought back as a task bar does.
  xdotool windowactivate "$dialog" 2>/dev/null || true
  dialog_shown() { geometry "$dialog" && ((MAPPED)); }
  wait_for 30 "the minimized stage options dialog shown again" dialog_shown
  sleep 0.5
  geometry "$dialog"
  # Its キャンセル button, by its place in the dialog (143,89 50x14 of 200x110).
  click_at $((X + WIDTH * 168 / 200)) $((Y + HEIGHT * 96 / 110))
  dialog_gone() { ! find_window "^ステージオプション\$"; }
  wait_for 30 "the stage options dialog closed by its キャンセル button" dialog_gone
  sleep $((1 * slow))
  stage_state="$(xprop -id "$stage" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p')"
  if ! stage_shown || [[ "$stage_state" != Normal ]]; then
    stage_back "after the minimized stage options dialog was cancelled (window manager state ${stage_state:-none})"
  fi
  say "a click on the stage view after the dialog, with a brick chosen"
  click_tile "\[コモン\]ブロックパレット" 2
  click_pen "\[コモン\]ブロックパレット" 0
  place_of "$stage"
  SX=$X
  STOP=$TOP
  click_cell 14 6
fi

say "the stage options dialog (Alt+S, O) closed by Escape; the stage view then takes a click"
# A brick chosen first: after the dialog a press on the view must place it.
block_layer
click_tile "\[コモン\]ブロックパレット" 2
click_pen "\[コモン\]ブロックパレット" 0
place_of "$stage"
SX=$X
STOP=$TOP
focus_by_hand "$stage"
xdotool key alt+s
sleep 0.3
xdotool key o
dialog="$(window "ステージオプション")"
focus_window "$dialog"
sleep 0.3
xdotool key Escape
options_gone() { ! find_window "^ステージオプション\$"; }
if ! holds_within 10 options_gone; then
  problem "Escape in the stage options dialog (the focus in \"$(xdotool getwindowfocus getwindowname 2>/dev/null || echo "no window")\") left it open"
  # Closed by its キャンセル button (143,89 50x14 of 200x110) to go on.
  geometry "$dialog"
  click_at $((X + WIDTH * 168 / 200)) $((Y + HEIGHT * 96 / 110))
  holds_within 30 options_gone || fail "the stage options dialog stayed open after Escape and a click on its キャンセル button"
fi
stage_back "after the stage options dialog was closed by Escape"
xdotool mousemove --sync "$(cell_x 14)" "$(cell_y 4)"
sleep 0.1
xdotool mousedown 1
drawn_14_4() { cell_drawn 14 4; }
holds_within 10 drawn_14_4 ||
  problem "after the stage options dialog was closed by Escape, a press on cell (14, 4) of the stage view with a brick chosen drew nothing there"
xdotool mouseup 1
sleep 0.2

say "two characters side by side, turned by R while the right button holds a range over them"
# Ctrl+S on the stage, which has its file by now: true once the file was
# written anew.
save_again() {
  local before status=0
  before="$(stat -c %y "$saved" 2>/dev/null || echo none)"
  focus_window "$stage"
  sleep 0.2
  xdotool keydown ctrl
  sleep 0.2
  xdotool key s
  written() { [[ "$(stat -c %y "$saved" 2>/dev/null || echo none)" != "$before" ]] && find_window "^Tessaly  "; }
  holds_within 60 written || status=1
  xdotool keyup ctrl
  sleep 0.5
  ((status == 0)) || problem "Ctrl+S $1 did not write $saved"
  return $status
}
# A key pressed while the right button holds a range from one cell of a row
# to another (the editor takes D, Q and R only then).
range_key() {
  local key=$1 row=$2 from=$3 to=$4
  xdotool mousemove --sync "$(cell_x "$from")" "$(cell_y "$row")"
  sleep 0.1
  xdotool mousedown 3
  sleep 0.2
  xdotool mousemove --sync $(($(cell_x "$from") + cell / 2)) "$(cell_y "$row")"
  sleep 0.1
  xdotool mousemove --sync "$(cell_x "$to")" "$(cell_y "$row")"
  sleep 0.3
  xdotool key "$key"
  sleep $((1 * slow))
  xdotool mouseup 3
  sleep 0.3
}
# What the saved stage holds at (14, 2) and (15, 2): the cells, and the
# characters' facing bytes.
pair_cells() { "$reader" "$saved" | grep -E '^(block|chara|item) 1[45] 2( |$)' | paste -sd';' || true; }
pair_facings() { "$reader" --facing "$saved" | grep -E '^facing 1[45] 2 ' | paste -sd';' || true; }
click_tool "$stage" "$(layer_button 1)" "$(layer_keys c)"
window "キャラのグループ情報" >/dev/null
# The common palette's walker (entry 2), which the demo makes facing left
# (byte 0), its facing not inherited.
click_tile "\[コモン\]キャラパレット" 2
click_pen "\[コモン\]キャラパレット" 0
place_of "$stage"
SX=$X
STOP=$TOP
click_cell 14 2
click_cell 15 2
walkers="chara 14 2 2 walker;chara 15 2 2 walker"
range_key r 2 14 15
if save_again "after R over the two characters"; then
  got="$(pair_cells)"
  [[ "$got" == "$walkers" ]] || problem "R over a range of two walkers: the saved stage holds [$got] at (14, 2) and (15, 2), not [$walkers]"
  got="$(pair_facings)"
  [[ "$got" == "facing 14 2 1;facing 15 2 1" ]] ||
    problem "R over a range of two walkers placed facing left (0): their saved facing bytes are [$got], not turned once to [facing 14 2 1;facing 15 2 1]"
fi
before_q="$(pair_cells) / $(pair_facings)"

say "the two characters cleared by Q over a range, back after one Ctrl+Z"
range_key q 2 14 15
if save_again "after Q over the two characters"; then
  got="$(pair_cells)"
  [[ -z "$got" ]] || problem "Q over a range of two walkers: the saved stage still holds [$got] at (14, 2) and (15, 2)"
fi
focus_window "$stage"
sleep 0.2
xdotool keydown ctrl
sleep 0.2
xdotool key z
both_drawn() { cell_drawn 14 2 && cell_drawn 15 2; }
holds_within 5 both_drawn || true
xdotool keyup ctrl
sleep 0.3
if save_again "after Ctrl+Z"; then
  got="$(pair_cells)"
  after_z="$got / $(pair_facings)"
  if [[ "$got" != "$walkers" ]]; then
    problem "one Ctrl+Z after Q: the saved stage holds [$got] at (14, 2) and (15, 2), not the two walkers back [$walkers]"
  elif [[ "$after_z" != "$before_q" ]]; then
    problem "one Ctrl+Z after Q: the saved stage holds [$after_z] at (14, 2) and (15, 2), not what it held before Q [$before_q]"
  fi
fi

# A sanitized build reports into the output kept here (the test play's too).
if grep -qE "ERROR: (Address|Leak)Sanitizer|WARNING: ThreadSanitizer|runtime error:" "$log"; then
  fail "a sanitizer report in the output of the editor or its test play"
fi
if ((${#problems[@]})); then
  say "${#problems[@]} fault(s):" >&2
  for p in "${problems[@]}"; do say "  - $p" >&2; done
  fail "${#problems[@]} fault(s) found on the way (above; screens at each: $work/fault-N.xwd)"
fi
passed=1
say "passed: every object is in the cell that was clicked${wm:+, under $wm}"
