#!/usr/bin/env bash
# The editor's windows and the keys that close them, through real input
# (xdotool) on a virtual X display of its own, as tools/editor_real_input_path.sh
# drives the author's path.
#
# Under a window manager (--wm openbox):
# - ステージの新規作成, opened from the stage window's tool bar, closes on
#   Escape;
# - the world map editor (Alt+P, W) opened again has the size it was closed
#   with: the size it first opens at, and after the user gave it another one
#   (xdotool windowsize, which the window manager carries out).
# Without a window manager:
# - the bitmap conversion tool (Alt+O, B), modal and without a button that
#   ends it, closes on Alt+F4;
# - after a brick is placed in world 1-1, Alt+F4 on the stage window asks the
#   save question (its window "保存確認" appears); answered はい (Return, its
#   default button), the stage is saved with that one brick more and the
#   editor ends.
# The checks go on after a fault where they can and the run fails at its end
# with each fault found.
#
# It runs the Tessaly of a build folder made with the tests (stage_cells reads
# the saved stage) from a kit folder bin/ in editor-window-keys.ゲーム制作.XXXXXX/
# inside the build folder, on a copy of the build's demo in its
# はじめてのゲーム/; the folder is removed after a pass and kept after a
# failure.
#
# Usage: tools/editor_window_keys_path.sh [--wm openbox] [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
wm=""
if [[ "${1:-}" == "--wm" ]]; then
  wm="${2:-}"
  [[ "$wm" == openbox ]] || { echo "editor_window_keys_path: --wm takes openbox" >&2; exit 2; }
  shift 2
fi
build="$(realpath -m "${1:-$root/build}")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
source "$root/tools/sanitizers/slow_factor.sh"
slow="$(slow_factor "$build")"
export SDL_AUDIODRIVER=dummy

path_name=editor_window_keys_path
work_name=editor-window-keys
source "$root/tools/editor_path_setup.sh"



focus_window() {
  if [[ -n "$wm" ]]; then xdotool windowactivate --sync "$1"; else xdotool windowfocus --sync "$1"; fi
}
# Keys for a window, after it has the keyboard.
keys_to() {
  focus_window "$1"
  sleep 0.2
  shift
  local key
  for key in "$@"; do
    xdotool key --clearmodifiers "$key"
    sleep 0.3
  done
}

start_editor() {
  say "starting $editor_program on a copy of the demo"
  cd "$project"
  "$work/bin/Tessaly" >>"$log" 2>&1 &
  editor_pid=$!
  stage="$(window 'Tessaly  data\\brek\\world1-1\.brek_921')"
  window "\[コモン\]ブロックパレット" >/dev/null
}
start_editor
stage_file="$project/data/brek/world1-1.brek_921"

if [[ -n "$wm" ]]; then
  say "ステージの新規作成 from the tool bar, closed by Escape"
  place_of "$stage"
  click_at $((X + 11)) $((TOP - tool_bar + 11))
  dialog="$(window "ステージの新規作成")"
  keys_to "$dialog" Escape
  if ! holds_within 10 gone "ステージの新規作成"; then
    problem "ステージの新規作成 is still open after Escape"
    # Closed through the window manager's key, as a user then would.
    keys_to "$dialog" alt+F4
    wait_for 30 "ステージの新規作成 closed by the window manager" gone "ステージの新規作成"
  fi
  if find_window "^新規作成の確認\$"; then
    fail "Escape in ステージの新規作成 asked 新規作成の確認"
  fi

  # The world map editor opened (Alt+P, W from the stage window) and closed
  # (Alt+F, E, answering いいえ to the save question should it come).
  map=""
  open_map() {
    keys_to "$stage" alt+p w
    map="$(window "ワールドマップ")"
    window "マップチップパレット" >/dev/null
  }
  map_closed() {
    if find_window "^保存確認\$"; then
      keys_to "$found" alt+n
    fi
    gone "ワールドマップ" && find_window '^Tessaly  '
  }
  close_map() {
    keys_to "$map" alt+f e
    wait_for 60 "the stage window back after the world map editor closed" map_closed
  }
  # The map window's size once it is the same twice, half a second apart.
  map_size() {
    local before="" now deadline=$((SECONDS + 10 * slow))
    geometry "$map" || fail "the world map window is gone"
    now="${WIDTH}x${HEIGHT}"
    until [[ "$now" == "$before" ]] || ((SECONDS >= deadline)); do
      before="$now"
      sleep 0.5
      geometry "$map" || fail "the world map window is gone"
      now="${WIDTH}x${HEIGHT}"
    done
    echo "$now"
  }

  say "the world map editor opened, closed and opened again"
  open_map
  first="$(map_size)"
  say "  it opens at $first"
  close_map
  open_map
  again="$(map_size)"
  [[ "$again" == "$first" ]] ||
    problem "the world map editor closed at $first opened again at $again"

  say "the world map editor given another size by the user, closed and opened again"
  # Smaller than the largest view, larger than the smallest.
  xdotool windowsize --sync "$map" 420 360 2>/dev/null || xdotool windowsize "$map" 420 360
  sleep $((1 * slow))
  resized="$(map_size)"
  say "  the window manager made it $resized"
  [[ "$resized" != "$again" ]] || fail "the world map window kept $again after it was resized to 420x360"
  close_map
  open_map
  reopened="$(map_size)"
  [[ "$reopened" == "$resized" ]] ||
    problem "the world map editor closed at $resized opened again at $reopened"
  close_map
else
  say "the bitmap conversion tool (Alt+O, B), closed by Alt+F4"
  keys_to "$stage" alt+o b
  tool="$(window "ビットマップ変換ツール")"
  keys_to "$tool" alt+F4
  if ! holds_within 10 gone "ビットマップ変換ツール"; then
    problem "the bitmap conversion tool is still open after Alt+F4 (nothing else ends it without a window manager)"
    # Nothing was changed: the editor is ended and started again.
    kill "$editor_pid"
    wait "$editor_pid" 2>/dev/null || true
    start_editor
  fi

  say "a brick placed in world 1-1, then Alt+F4 on the stage window"
  before="$work/before.txt"
  after="$work/after.txt"
  "$reader" "$stage_file" >"$before" || fail "stage_cells could not read $stage_file"
  palette="$(window "\[コモン\]ブロックパレット")"
  place_of "$palette"
  # Tile 2 of the common block palette: the brick.
  click_at $((X + 2 * cell + cell / 2)) $((TOP + cell / 2))
  place_of "$stage"
  # Row 3 of world 1-1 is sky: the brick at its third column.
  click_at $((X + 2 * cell + cell / 2)) $((TOP + 3 * cell + cell / 2))
  keys_to "$stage" alt+F4
  if holds_within 15 find_window "^保存確認\$"; then
    box="$found"
    say "  the save question is up; answered はい"
    keys_to "$box" Return
    editor_ended() { ! kill -0 "$editor_pid" 2>/dev/null; }
    holds_within 60 editor_ended || fail "the editor did not end after the save question was answered はい"
    wait "$editor_pid" || problem "the editor ended with status $? after Alt+F4 and はい"
    editor_pid=""
    "$reader" "$stage_file" >"$after" || fail "stage_cells could not read $stage_file after the save"
    added="$(python3 - "$before" "$after" <<'EOF'
import sys
before = set(l.strip() for l in open(sys.argv[1]) if l.strip())
after = set(l.strip() for l in open(sys.argv[2]) if l.strip())
print(";".join(sorted("+ " + l for l in after - before) + sorted("- " + l for l in before - after)))
EOF
)"
    [[ "$added" =~ ^\+\ block\ [0-9]+\ 3\ 2\ brick$ ]] ||
      problem "the stage saved after Alt+F4 and はい differs from the one before by [$added], not by one brick in row 3"
  else
    problem "no save question after Alt+F4 on the stage window with a brick placed"
    editor_alive || fail "the editor ended after Alt+F4 without asking to save the placed brick"
  fi
fi

grep -q 'ERROR: \(AddressSanitizer\|LeakSanitizer\|ThreadSanitizer\)\|runtime error:' "$log" &&
  problem "a sanitizer report in the editor's output ($log)"
if ((${#problems[@]})); then
  fail "${#problems[@]} fault(s) found"
fi
passed=1
say "passed"
