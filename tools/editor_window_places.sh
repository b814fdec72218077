#!/usr/bin/env bash
# Where the editor's windows open and come back, on a virtual X display of
# its own, once without a window manager and once under openbox: a new stage
# (Ctrl+N, Return); after it and after each layer button of the tool bar,
# and in the world map (Alt+P, W; closed by Alt+F, E), no two shown editor windows' frames
# overlap. Under openbox the common palette and the stage window are then
# dragged by their title bars; without one the editor keeps the places it
# chose. The editor is closed (Alt+F4 under openbox, a termination signal
# without one) and started again: every window comes back exactly where it
# was left.
#
# A window's frame is read as the user sees it: the client area
# (xwininfo) grown by the window manager's _NET_FRAME_EXTENTS (xprop).
#
# Usage: tools/editor_window_places.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build}")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
source "$root/tools/sanitizers/slow_factor.sh"
slow="$(slow_factor "$build")"
export SDL_AUDIODRIVER=dummy

say() { echo "editor_window_places: $*"; }
for tool in Xvfb xdotool xwd xprop xwininfo openbox; do
  command -v "$tool" >/dev/null || { say "$tool is missing (scripts/packages.txt)" >&2; exit 1; }
done
editor_program=""
for p in "$build/apps/editor/Tessaly" "$build/bin/Tessaly"; do [[ -x "$p" ]] && editor_program="$p" && break; done
[[ -n "$editor_program" ]] || { say "no Tessaly in $build (build it first)" >&2; exit 1; }
[[ -d "$build/demo/data" ]] || { say "no demo in $build/demo (the demo_project target makes it)" >&2; exit 1; }

work="$(mktemp -d "$build/editor-window-places.XXXXXX")"
passed=0
xvfb_pid=""
wm_pid=""
editor_pid=""
stop_editor() {
  if [[ -n "$editor_pid" ]]; then
    kill "$editor_pid" 2>/dev/null || true
    wait "$editor_pid" 2>/dev/null || true
    editor_pid=""
  fi
}
stop_display() {
  stop_editor
  [[ -n "$wm_pid" ]] && { kill "$wm_pid" 2>/dev/null || true; wait "$wm_pid" 2>/dev/null || true; }
  [[ -n "$xvfb_pid" ]] && { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
  wm_pid=""
  xvfb_pid=""
}
cleanup() {
  stop_display
  if ((passed)); then rm -rf "$work"; else say "the run's files are kept in $work" >&2; fi
}
trap cleanup EXIT
fail() {
  say "FAILED ($mode): $*" >&2
  xwd -root -silent >"$work/failed.xwd" 2>/dev/null || true
  say "  (the screen: $work/failed.xwd; the editor's output: $work/editor.log)" >&2
  exit 1
}

wait_for() {
  local seconds=$(($1 * slow)) what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || fail "no $what within $seconds s"
    sleep 0.2
  done
}

# "title|x y w h" of every shown window on the screen, frames included.
frames() {
  local id name info ax ay w h ext l r t b
  for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null || true); do
    name="$(xdotool getwindowname "$id" 2>/dev/null)" || continue
    info="$(xwininfo -id "$id" 2>/dev/null)" || continue
    ax="$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")"
    ay="$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")"
    w="$(sed -n 's/^ *Width: *//p' <<<"$info")"
    h="$(sed -n 's/^ *Height: *//p' <<<"$info")"
    ext="$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')"
    IFS=, read -r l r t b <<<"${ext:-0,0,0,0}"
    ((ax < 1280 && ay < 1024 && w > 1)) || continue
    echo "$name|$((ax - l)) $((ay - t)) $((w + l + r)) $((h + t + b))"
  done
}
frame_of() {
  local all
  all="$(frames)"
  grep -m1 "^$1|" <<<"$all" | cut -d'|' -f2 || true
}
shown() { [[ -n "$(frame_of "$1")" ]]; }

# Every pair of the shown windows named is apart.
apart() {
  local list
  list="$(frames)"
  python3 - "$list" "$@" <<'EOF' || fail "windows overlap: $(frames | tr '\n' ';')"
import sys
rows = dict(l.split("|") for l in sys.argv[1].splitlines() if "|" in l)
names = sys.argv[2:]
missing = [n for n in names if n not in rows]
if missing:
    print("not shown:", missing); sys.exit(1)
rects = {n: [int(v) for v in rows[n].split()] for n in names}
bad = []
for i, a in enumerate(names):
    for b in names[i + 1:]:
        ax, ay, aw, ah = rects[a]; bx, by, bw, bh = rects[b]
        if ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah:
            bad.append((a, rects[a], b, rects[b]))
for b in bad:
    print("overlap:", *b)
sys.exit(1 if bad else 0)
EOF
}

start_editor() {
  cd "$work/project"
  "$editor_program" >>"$work/editor.log" 2>&1 &
  editor_pid=$!
  cd "$work"
  wait_for 60 "stage window" shown Tessaly
}
key_to() {
  local id
  id="$(xdotool search --onlyvisible --name "$1" | head -1)"
  xdotool windowactivate --sync "$id" 2>/dev/null || true
  xdotool windowfocus --sync "$id"
  sleep 0.3
  xdotool key --clearmodifiers "$2"
}
new_stage() {
  local id
  id="$(xdotool search --onlyvisible --name '^Tessaly' | head -1)"
  xdotool windowactivate --sync "$id" 2>/dev/null || true
  xdotool windowfocus --sync "$id"
  sleep 0.3
  xdotool keydown ctrl
  sleep 0.2
  xdotool key n
  wait_for 30 "new stage dialog" shown "ステージの新規作成"
  xdotool keyup ctrl
  key_to "^ステージの新規作成\$" Return
  wait_for 30 "block palettes" shown "\[ステージ\]ブロックパレット"
  sleep 1
}
# The stage window's layer buttons: after new, open, save, undo, redo and
# two separators; the tool bar under the menu bar.
layer() {
  local id info ax ay
  id="$(xdotool search --onlyvisible --name '^Tessaly' | head -1)"
  info="$(xwininfo -id "$id")"
  ax="$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")"
  ay="$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")"
  xdotool mousemove --sync $((ax + 5 * 23 + 2 * 8 + $1 * 23 + 11)) $((ay + 22 + 11))
  sleep 0.1
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
}
drag_title() {
  local x y
  read -r x y _ <<<"$(frame_of "$1")"
  xdotool mousemove --sync $((x + 100)) $((y + 8))
  xdotool mousedown 1
  sleep 0.2
  for i in 1 2 3 4 5; do
    xdotool mousemove --sync $((x + 100 + i * $2 / 5)) $((y + 8 + i * $3 / 5))
    sleep 0.1
  done
  xdotool mouseup 1
  sleep 0.5
}
close_editor() {
  if [[ "$mode" == openbox ]]; then
    key_to '^Tessaly' alt+F4
  else
    kill -TERM "$editor_pid"
  fi
  local deadline=$((SECONDS + 60 * slow))
  while kill -0 "$editor_pid" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "the editor did not end"
    sleep 0.2
  done
  wait "$editor_pid" 2>/dev/null || true
  editor_pid=""
}

stage_set=("Tessaly" "[コモン]ブロックパレット" "[ステージ]ブロックパレット")
for mode in none openbox; do
  say "$mode: a new stage in a fresh copy of the demo"
  rm -rf "$work/project"
  cp -a "$build/demo/." "$work/project/"
  mkdir -p -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR="$work/runtime"
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  wait_for 60 "display" test -s "$work/display"
  export DISPLAY=":$(head -1 "$work/display")"
  if [[ "$mode" == openbox ]]; then
    openbox >/dev/null 2>&1 &
    wm_pid=$!
    wait_for 30 "window manager" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
  fi
  start_editor
  new_stage
  apart "${stage_set[@]}"
  layer 1
  wait_for 30 "character palettes" shown "\[ステージ\]キャラパレット"
  sleep 1
  apart Tessaly "[コモン]キャラパレット" "[ステージ]キャラパレット" "キャラのグループ情報"
  layer 2
  wait_for 30 "item palettes" shown "\[ステージ\]アイテムパレット"
  sleep 1
  apart Tessaly "[コモン]アイテムパレット" "[ステージ]アイテムパレット"
  layer 0
  wait_for 30 "block palettes" shown "\[コモン\]ブロックパレット"
  sleep 1
  say "$mode: the world map"
  key_to '^Tessaly' alt+p
  sleep 0.5
  xdotool key w
  wait_for 30 "world map" shown "マップチップパレット"
  sleep 1
  apart "ワールドマップ" "マップチップパレット"
  # Its file menu's last item closes it.
  key_to '^ワールドマップ$' alt+f
  sleep 0.5
  xdotool key e
  wait_for 30 "stage window again" shown Tessaly
  sleep 1
  if [[ "$mode" == openbox ]]; then
    say "$mode: the common palette and the stage window dragged by their title bars"
    drag_title "\[コモン\]ブロックパレット" 100 300
    drag_title Tessaly 50 100
  fi
  left_stage="$(frame_of Tessaly)"
  left_common="$(frame_of "\[コモン\]ブロックパレット")"
  left_own="$(frame_of "\[ステージ\]ブロックパレット")"
  say "$mode: left at stage $left_stage, common $left_common, stage palette $left_own; closed and started again"
  close_editor
  start_editor
  sleep 1
  [[ "$(frame_of Tessaly)" == "$left_stage" ]] || fail "the stage window came back at $(frame_of Tessaly), left at $left_stage"
  new_stage
  [[ "$(frame_of "\[コモン\]ブロックパレット")" == "$left_common" ]] ||
    fail "the common palette came back at $(frame_of "\[コモン\]ブロックパレット"), left at $left_common"
  [[ "$(frame_of "\[ステージ\]ブロックパレット")" == "$left_own" ]] ||
    fail "the stage palette came back at $(frame_of "\[ステージ\]ブロックパレット"), left at $left_own"
  if grep -qE "ERROR: (Address|Leak)Sanitizer|WARNING: ThreadSanitizer|runtime error:" "$work/editor.log"; then
    fail "a sanitizer report in the editor's output"
  fi
  stop_display
done
passed=1
say "passed: no window over another, every place back where it was left"
