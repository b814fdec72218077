#!/usr/bin/env bash
# The author's path through the editor's real windows, with pointer moves,
# clicks, drags and keys sent to them (xdotool) on a virtual X display of its
# own, without a window manager: a new stage from the tool bar; in each
# palette a tile chosen by a click; blocks placed by clicks and by a
# rectangle drag, the player and items by clicks, all at named cells; Ctrl+S
# saves (the stage's name typed into the file dialog) and F5 test-plays until
# the player's frame log shows the stage running with the player where it
# was placed. The saved stage must then hold every object in the cell that
# was clicked, and nothing else.
#
# Screen points come from the windows' geometry (xdotool), the top of each
# window's drawing area (the first row below its menu bar and tool bar that
# is not the bars' grey) and the sizes of a cell and of a tool button.
#
# It runs the Tessaly and Tessaly_Game of a build folder made with the tests
# (stage_cells reads the saved stage) on a copy of the build's demo, in a
# temporary folder inside the build folder, removed after a pass and kept
# after a failure.
#
# Usage: tools/editor_real_input_path.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build}")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# A sanitized build draws many times slower: every wait below is as many
# times longer.
source "$root/tools/sanitizers/slow_factor.sh"
slow="$(slow_factor "$build")"
export SDL_AUDIODRIVER=dummy

say() { echo "editor_real_input_path: $*"; }
for tool in Xvfb xdotool xwd python3; do
  command -v "$tool" >/dev/null || { say "$tool is missing (scripts/packages.txt)" >&2; exit 1; }
done

# A program of the build: in its folder under apps/ (a test build) or in bin/
# (a build of ./run.sh).
program() {
  local p
  for p in "$build/apps/$1/$2" "$build/bin/$2"; do
    [[ -x "$p" ]] && { echo "$p"; return; }
  done
  say "no $2 in $build (build it first)" >&2
  exit 1
}
editor_program="$(program editor Tessaly)"
game_program="$(program game Tessaly_Game)"
reader="$build/tests/tools/real_input/stage_cells"
[[ -x "$reader" ]] || { say "no $reader (a build with -DTESSALY_TESTS=ON makes it)" >&2; exit 1; }
[[ -d "$build/demo/data" ]] || { say "no demo in $build/demo (the demo_project target makes it)" >&2; exit 1; }

work="$(mktemp -d "$build/editor-real-input.XXXXXX")"
project="$work/project"
frames="$work/frames.txt"
log="$work/editor.log"
passed=0
xvfb_pid=""
editor_pid=""
cleanup() {
  if [[ -n "$editor_pid" ]]; then
    # The test play started by the editor, then the editor.
    local child
    for child in $(pgrep -P "$editor_pid" 2>/dev/null || true); do kill "$child" 2>/dev/null || true; done
    kill "$editor_pid" 2>/dev/null || true
    wait "$editor_pid" 2>/dev/null || true
  fi
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  if ((passed)); then rm -rf "$work"; else say "the run's files are kept in $work" >&2; fi
}
trap cleanup EXIT

fail() {
  say "FAILED: $*" >&2
  if [[ -n "${DISPLAY:-}" ]]; then xwd -root -silent >"$work/failed.xwd" 2>/dev/null || true; fi
  say "  (the editor's output: $log; the screen at the failure: $work/failed.xwd)" >&2
  exit 1
}

# The programs side by side (the editor test-plays the Tessaly_Game beside
# it), as links where the file system allows.
mkdir -p "$work/bin"
ln "$editor_program" "$work/bin/Tessaly" 2>/dev/null || cp "$editor_program" "$work/bin/Tessaly"
ln "$game_program" "$work/bin/Tessaly_Game" 2>/dev/null || cp "$game_program" "$work/bin/Tessaly_Game"
cp -a "$build/demo/." "$project/"
# Locks and channels of its own: an editor or a player that the user (or
# another test) runs meanwhile is none of this run's business.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

# A display of our own, without a window manager.
display_file="$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
deadline=$((SECONDS + 60))
until [[ -s "$display_file" ]]; do
  ((SECONDS < deadline)) || fail "Xvfb did not start within 60 s"
  sleep 0.1
done
DISPLAY=":$(head -1 "$display_file")"
export DISPLAY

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

# The visible window whose whole name matches, on the screen (the editor's
# hidden main window lies far outside it).
found=""
find_window() {
  found=""
  local id
  for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null || true); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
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
# a window manager a click does not bring it forward.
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
  xdotool windowraise "$1"
  eval "$(xdotool getwindowgeometry --shell "$1")"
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

# Tool bar buttons by their left edge in the bar.
click_tool() {
  place_of "$1"
  click_at $((X + $2 + tool_button / 2)) $((TOP - tool_bar + 11))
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

keys_to() {
  xdotool windowfocus --sync "$1"
  sleep 0.2
  xdotool key --clearmodifiers "$2"
}
# Ctrl and a key: Ctrl stays down until the check holds (the editor reads
# Ctrl's state when it handles the key), as a hand holds it until the
# program answers.
ctrl_key_to() {
  local target=$1 key=$2 what=$3
  shift 3
  xdotool windowfocus --sync "$target"
  sleep 0.2
  xdotool keydown ctrl
  sleep 0.2
  xdotool key "$key"
  wait_for 120 "$what" "$@"
  xdotool keyup ctrl
}

say "starting $editor_program on a copy of the demo"
cd "$project"
TESSALY_FRAME_LOG="$frames" "$work/bin/Tessaly" >"$log" 2>&1 &
editor_pid=$!
say "the demo's first start opens world 1-1"
stage="$(window 'Tessaly  data\\brek\\world1-1\.brek_921')"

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
click_tool "$stage" "$(layer_button 1)"
click_tile "\[コモン\]キャラパレット" 1
click_pen "\[コモン\]キャラパレット" 0
click_cell 2 11
click_tile "\[ステージ\]キャラパレット" 1
click_cell 17 11

say "items: a coin and the stage palette's item"
click_tool "$stage" "$(layer_button 2)"
click_tile "\[コモン\]アイテムパレット" 1
click_pen "\[コモン\]アイテムパレット" 0
click_cell 6 10
click_tile "\[ステージ\]アイテムパレット" 1
click_cell 8 5

say "Ctrl+S: the stage's name typed into the file dialog"
saved="$project/data/brek/RealInput.brek_921"
ctrl_key_to "$stage" s "file dialog after Ctrl+S" find_window "^保存先のファイルの選択\$"
chooser="$found"
xdotool windowfocus --sync "$chooser"
sleep 0.3
xdotool type --delay 20 "$saved"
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
python3 - "$expected" "$actual" <<'EOF' || fail "the saved stage differs from the cells clicked (- clicked, + saved)"
import sys
expected = [l.split() for l in open(sys.argv[1]) if l.strip()]
actual = [l.split() for l in open(sys.argv[2]) if l.strip()]
missing = [e for e in expected if e not in actual]
extra = [a for a in actual if a not in expected]
for e in missing:
    print("-", " ".join(e))
for a in extra:
    print("+", " ".join(a))
sys.exit(1 if missing or extra else 0)
EOF
# A sanitized build reports into the output kept here.
if grep -qE "ERROR: (Address|Leak)Sanitizer|WARNING: ThreadSanitizer|runtime error:" "$log"; then
  fail "a sanitizer report in the editor's output"
fi
passed=1
say "passed: every object is in the cell that was clicked"
