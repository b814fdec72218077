#!/usr/bin/env bash
# Where the keyboard goes in the editor's real windows, with keys sent by
# XTest (xdotool) and no click to give the focus, on a virtual X display of
# its own, without a window manager or under one (--wm openbox, xfwm4,
# fluxbox or metacity), with another program's window (xlogo) open beside
# the editor's. The pointer rests on the bare screen, away from every editor
# window, so that keys reach a window only when it has the display's
# keyboard.
#
# The editor is started on a copy of the demo (world 1-1), closed and started
# again on the same display; each time the stage window must take → at once
# (the view moves one column, seen by where a row of blocks shows) and, on
# the second start, Space (the palettes shown turn to the next layer's). Then
# windows opened from the stage window by their menu keys must take the
# keyboard as they open and give it back to the stage window as they close:
# ステージの新規作成 (Alt+F, N) and ステージオプション (Alt+S, O), each twice,
# have the keyboard and are closed by Escape; the world map editor (Alt+P, W),
# twice, has it (the first time Space turns its map chip palette to the event
# palette), and its ワールドマップの設定, twice each time from its 設定 menu
# opened by a click (and W), has it, is closed by Escape and gives it back to
# the world map editor, which Alt+F, E closes; the データベース window
# (Alt+P, D), twice, has the keyboard and is closed by a click on its
# キャンセル; a test play (F5) is ended by Escape in the game's window. After
# each, one → must move the stage view one column (and ← takes it back). The
# checks go on after a fault and the run fails at its end with each fault
# found.
#
# It runs the Tessaly and Tessaly_Game of a build folder on a copy of the
# build's demo, from a kit folder bin/ in editor-focus.ゲーム制作.XXXXXX/ inside
# the build folder (removed after a pass, kept after a failure), on the
# project in its はじめてのゲーム/. A sanitizer report in the output fails it.
#
# Usage: tools/editor_focus_path.sh [--wm openbox|xfwm4|fluxbox|metacity] [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
wm=""
if [[ "${1:-}" == "--wm" ]]; then
  wm="${2:-}"
  [[ "$wm" =~ ^(openbox|xfwm4|fluxbox|metacity)$ ]] ||
    { echo "editor_focus_path: --wm takes openbox, xfwm4, fluxbox or metacity" >&2; exit 2; }
  shift 2
fi
build="$(realpath -m "${1:-$root/build}")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# A sanitized build draws many times slower: every wait below is as many
# times longer.
source "$root/tools/sanitizers/slow_factor.sh"
slow="$(slow_factor "$build")"
export SDL_AUDIODRIVER=dummy

path_name=editor_focus_path
work_name=editor-focus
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
    return (b[2], b[1], b[0]) if order == 0 else (b[-3], b[-2], b[-1])

def bars_grey(p):
    return p is not None and p[0] == p[1] == p[2] and 190 <= p[0] <= 250

def drawn(img, x0, y0, size):
    inside = [pixel(img, x, y) for y in range(y0 + 4, y0 + size - 4) for x in range(x0 + 4, x0 + size - 4)]
    return any(p not in (None, (0, 0, 0)) for p in inside)

command, img = sys.argv[1], load(sys.argv[2])
args = [int(a) for a in sys.argv[3:]]
if command == "below-bars":
    # The first row from y0 to y1 in column x that is not the bars' grey.
    x, y0, y1 = args
    for y in range(y0, y1):
        if not bars_grey(pixel(img, x, y)):
            print(y)
            break
elif command == "view-column":
    # The view's first column. Row 9 of world 1-1 holds blocks in columns 12
    # to 16 and none in 17 to 38: the view column where that run ends, looked
    # for right of the centre lines (view columns 9 and 10), is 16 less the
    # first column shown.
    x0, y, size = args
    ends = [c for c in range(11, 20) if drawn(img, x0 + c * size, y, size)]
    if ends:
        print(16 - max(ends))
EOF
shot="$work/screen.xwd"
screen() { xwd -root -silent >"$shot"; }

# Whether a check holds within the seconds given (the editor still running;
# the shared waits and window look-ups come from the set-up).
holds_within() {
  local deadline=$((SECONDS + $1 * slow))
  shift
  until "$@"; do
    editor_alive || fail "the editor ended while waiting for: $*"
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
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
# The pointer on the bare screen, in a corner no editor window covers.
rest_pointer() {
  xdotool mousemove --sync 1275 1019
  local id
  while read -r id _; do
    geometry "$id" || continue
    ((1275 >= X + WIDTH || 1019 >= Y + HEIGHT)) ||
      fail "the editor's window \"$(xdotool getwindowname "$id")\" covers the pointer's resting place (1275, 1019)"
  done < <(editor_windows)
}

cell=32
tool_bar=28
# The stage view's left edge (SX) and the top of its drawing area (STOP),
# read from the screen without touching the window.
stage=""
top_seen=""
find_top() {
  screen
  local top
  top="$(python3 "$work/screen.py" below-bars "$shot" $((X + WIDTH - 24)) $((Y + 1)) $((Y + HEIGHT)))"
  if [[ -n "$top" ]] && ((top >= Y + tool_bar + 10)) && [[ "$top" == "$top_seen" ]]; then
    STOP=$top
    return 0
  fi
  top_seen="$top"
  return 1
}
stage_view() {
  geometry "$stage" || fail "the stage window is gone"
  SX=$X
  top_seen=""
  wait_for 60 "the stage window's drawing area" find_top
}
view_column() {
  screen
  python3 "$work/screen.py" view-column "$shot" "$SX" $((STOP + 9 * cell)) "$cell"
}
# → pressed once, the pointer at rest: the view must move one column. False
# (and a fault) when it did not move.
right_press() {
  local what=$1 before after where
  stage_view
  before="$(view_column)"
  [[ -n "$before" ]] || { problem "$what: the blocks of row 9 are not in the view's columns 11 to 19 before →"; return 1; }
  where="$(keyboard_with)"
  xdotool key Right
  view_moved() { after="$(view_column)"; [[ "$after" != "$before" ]]; }
  holds_within 5 view_moved || true
  # A second step from the same press comes within a moment.
  sleep $((1 * slow))
  after="$(view_column)"
  if [[ -z "$after" ]]; then
    problem "$what (the keyboard with $where): the blocks of row 9 left the view's columns 11 to 19 after one →"
  elif ((after - before != 1)); then
    problem "$what (the keyboard with $where): one → moved the stage view $((after - before)) column(s), not one"
    [[ "$after" != "$before" ]] || return 1
  fi
  # ← takes the view back, so that row 9's blocks stay in sight for the next
  # check.
  xdotool key Left
  view_back() { [[ "$(view_column)" == "$before" ]]; }
  holds_within 5 view_back || problem "$what: ← did not take the stage view back to column $before"
  return 0
}

start_editor() {
  rest_pointer
  cd "$project"
  TESSALY_FRAME_LOG="$frames" "$work/bin/Tessaly" >>"$log" 2>&1 &
  editor_pid=$!
  cd "$work"
  stage="$(window 'Tessaly  data\\brek\\world1-1\.brek_921')"
  window "\[コモン\]ブロックパレット" >/dev/null
  window "\[ステージ\]ブロックパレット" >/dev/null
  # Every window placed and drawn.
  sleep $((1 * slow))
  rest_pointer
}

# Another program's window, open before the editor starts and beside its
# windows.
start_other_program 100x100+1120+760

say "the first start on the display: → moves the stage view without a click"
start_editor
right_press "→ at the editor's first start" || give_keyboard "$stage"

say "the editor ended and started again on the same display"
kill -TERM "$editor_pid"
deadline=$((SECONDS + 60 * slow))
while kill -0 "$editor_pid" 2>/dev/null; do
  ((SECONDS < deadline)) || fail "the editor still runs a minute after SIGTERM"
  sleep 0.2
done
wait "$editor_pid" 2>/dev/null || true
editor_pid=""
start_editor
where="$(keyboard_with)"
xdotool key space
character_shown() { [[ "$(shown_palettes)" == "$(layer_palettes character)" ]]; }
if ! holds_within 10 character_shown; then
  problem "Space at the editor's second start (the keyboard with $where): the palettes shown are [$(shown_palettes)], not the character layer's"
  give_keyboard "$stage"
  xdotool key space
  holds_within 10 character_shown || fail "Space in the stage window given the focus by hand switched no layer"
fi
sleep $((1 * slow))
right_press "→ after the second start and a Space" || give_keyboard "$stage"

# A dialog opened by keys from the stage window has the keyboard and is
# closed by Escape; then one → moves the stage view.
dialog_by_keys() {
  local name=$1 round=$2 dialog
  shift 2
  local key
  for key in "$@"; do
    xdotool key "$key"
    sleep 0.3
  done
  dialog="$(window "$name")"
  holds_within 5 has_keyboard "$dialog" ||
    { problem "$name opened by $* ($round): the keyboard is with $(keyboard_with)"; give_keyboard "$dialog"; }
  xdotool key Escape
  if ! holds_within 10 gone "$name"; then
    problem "$name is still open after Escape ($round)"
    give_keyboard "$dialog"
    xdotool key Escape
    wait_for 10 "$name closed by Escape" gone "$name"
  fi
  sleep $((1 * slow))
  right_press "→ after $name closed by Escape ($round)" || give_keyboard "$stage"
}
for round in first second; do
  say "ステージの新規作成 (Alt+F, N) closed by Escape, the $round time"
  dialog_by_keys "ステージの新規作成" "the $round time" alt+f n
done
for round in first second; do
  say "ステージオプション (Alt+S, O) closed by Escape, the $round time"
  dialog_by_keys "ステージオプション" "the $round time" alt+s o
done

# The world map editor's ワールドマップの設定 from its 設定 menu opened by a
# click: its ファイル menu opened by a click on the menu bar, ← to the last
# menu, 設定, and W. The dialog must have the keyboard, Escape closes it, and the keyboard is
# back with the world map editor.
map_settings() {
  local round=$1 settings
  geometry "$map" || fail "the world map window is gone"
  xdotool mousemove --sync $((X + 20)) $((Y + 10))
  sleep 0.1
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 0.5
  xdotool key Left
  sleep 0.3
  xdotool key w
  settings="$(window "ワールドマップの設定")"
  holds_within 5 has_keyboard "$settings" ||
    { problem "ワールドマップの設定 from the 設定 menu opened by a click ($round): the keyboard is with $(keyboard_with)"
      give_keyboard "$settings"; }
  xdotool key Escape
  if ! holds_within 10 gone "ワールドマップの設定"; then
    problem "ワールドマップの設定 is still open after Escape ($round)"
    give_keyboard "$settings"
    xdotool key Escape
    wait_for 10 "ワールドマップの設定 closed by Escape" gone "ワールドマップの設定"
  fi
  holds_within 5 has_keyboard "$map" ||
    { problem "ワールドマップの設定 closed by Escape ($round): the keyboard is with $(keyboard_with), not the world map editor"
      give_keyboard "$map"; }
}
# Asked whether to save the map: いいえ (Alt+N).
map_gone() {
  if find_window "^保存確認\$"; then
    has_keyboard "$found" || give_keyboard "$found"
    xdotool key alt+n
    sleep 0.5
  fi
  ! find_window "^ワールドマップ\$" && find_window "^Tessaly  "
}
for round in first second; do
  say "the world map editor (Alt+P, W), the $round time, has the keyboard without a click"
  xdotool key alt+p
  sleep 0.3
  xdotool key w
  map="$(window "ワールドマップ")"
  window "(マップチップパレット|イベントパレット)" >/dev/null
  sleep $((1 * slow))
  if [[ $round == first ]]; then
    where="$(keyboard_with)"
    xdotool key space
    events_shown() { find_window "^イベントパレット\$" && ! find_window "^マップチップパレット\$"; }
    if ! holds_within 10 events_shown; then
      problem "Space in the world map editor opened by Alt+P, W (the keyboard with $where): its map chip palette did not turn to the event palette"
      give_keyboard "$map"
    fi
  else
    holds_within 5 has_keyboard "$map" ||
      { problem "the world map editor opened by Alt+P, W ($round time): the keyboard is with $(keyboard_with)"
        give_keyboard "$map"; }
  fi
  say "ワールドマップの設定 from a clicked menu, twice"
  map_settings "the $round opening's first time"
  map_settings "the $round opening's second time"
  rest_pointer
  say "the world map editor closed by Alt+F, E: → then moves the stage view"
  xdotool key alt+f
  sleep 0.3
  xdotool key e
  wait_for 60 "the stage window back after the world map editor closed" map_gone
  sleep $((1 * slow))
  right_press "→ after the world map editor closed ($round time)" || give_keyboard "$stage"
done

for round in first second; do
  say "the データベース window (Alt+P, D), the $round time, has the keyboard; closed by its キャンセル it gives it back"
  xdotool key alt+p
  sleep 0.3
  xdotool key d
  database="$(window "データベース")"
  sleep $((1 * slow))
  holds_within 5 has_keyboard "$database" ||
    problem "the データベース window opened by Alt+P, D ($round time): the keyboard is with $(keyboard_with)"
  geometry "$database"
  # The sheet's buttons lie along its bottom, キャンセル second from the right
  # (75x23, 7 apart).
  xdotool mousemove --sync $((X + WIDTH - 127)) $((Y + HEIGHT - 19))
  sleep 0.1
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
  database_gone() { ! find_window "^データベース\$" && find_window "^Tessaly  "; }
  wait_for 30 "the データベース window closed by its キャンセル" database_gone
  rest_pointer
  sleep $((1 * slow))
  right_press "→ after the データベース window closed ($round time)" || give_keyboard "$stage"
done

say "F5: a test play ended by Escape in the game's window, then → moves the stage view"
: >"$frames"
xdotool key F5
running() { (($(grep -c ' P ' "$frames" 2>/dev/null || true) >= 30)); }
if ! holds_within 30 running; then
  problem "F5 at the stage window (the keyboard with $(keyboard_with)) started no test play"
  give_keyboard "$stage"
  xdotool key F5
  wait_for 180 "30 frames of stage play in the frame log $frames" running
fi
game_pid="$(pgrep -P "$editor_pid" | head -1 || true)"
[[ -n "$game_pid" ]] || fail "no test play running under the editor"
game_window=""
find_game() { game_window="$(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | head -1)"; [[ -n "$game_window" ]]; }
wait_for 60 "the test play's window" find_game
has_keyboard "$game_window" || give_keyboard "$game_window"
xdotool key Escape
game_ended() { ! kill -0 "$game_pid" 2>/dev/null; }
wait_for 60 "the test play's end after Escape" game_ended
wait_for 60 "the stage window after the test play" find_window "^Tessaly  "
rest_pointer
sleep $((1 * slow))
right_press "→ after a test play ended by Escape" || true

if grep -qE "ERROR: (Address|Leak)Sanitizer|WARNING: ThreadSanitizer|runtime error:" "$log"; then
  fail "a sanitizer report in the output of the editor or its test play"
fi
if ((${#problems[@]})); then
  say "${#problems[@]} fault(s):" >&2
  for p in "${problems[@]}"; do say "  - $p" >&2; done
  fail "${#problems[@]} fault(s) found on the way (above; screens at each: $work/fault-N.xwd)"
fi
passed=1
say "passed: the stage window and the windows it opened had the keyboard, xlogo open${wm:+, under $wm}"
