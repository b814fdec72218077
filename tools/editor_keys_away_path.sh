#!/usr/bin/env bash
# Keys let go while another window had the keyboard, through real input
# (xdotool) on a virtual X display of its own with another program's window
# open (xlogo), without a window manager or under one (--wm openbox, xfwm4,
# fluxbox or metacity):
# - under a window manager, a brick placed in world 1-1, Alt+Tab away from the
#   stage window (Alt let go while the other window has the keyboard) and the
#   stage window activated again: Ctrl+S saves the stage with that brick;
# - a brick placed, the データベース window (Alt+P, D) closed by Alt+F4 (the
#   window manager's key, or the window system's without one): Ctrl+S saves
#   the stage with that brick;
# - a test play (F5): → held in the game's window, the other program's window
#   given the keyboard, → let go there: the player stops, and stands once the
#   game's window has the keyboard back (the frame log's positions).
# The checks go on after a fault where they can and the run fails at its end
# with each fault found.
#
# It runs the Tessaly and Tessaly_Game of a build folder made with the tests
# (stage_cells reads the saved stage) from a kit folder bin/ in
# editor-keys-away.ゲーム制作.XXXXXX/ inside the build folder, on a copy of the
# build's demo in its はじめてのゲーム/; the folder is removed after a pass and
# kept after a failure. A sanitizer report in the output fails it.
#
# Usage: tools/editor_keys_away_path.sh [--wm openbox|xfwm4|fluxbox|metacity] [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
wm=""
if [[ "${1:-}" == "--wm" ]]; then
  wm="${2:-}"
  [[ "$wm" =~ ^(openbox|xfwm4|fluxbox|metacity)$ ]] ||
    { echo "editor_keys_away_path: --wm takes openbox, xfwm4, fluxbox or metacity" >&2; exit 2; }
  shift 2
fi
build="$(realpath -m "${1:-$root/build}")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
source "$root/tools/sanitizers/slow_factor.sh"
slow="$(slow_factor "$build")"
export SDL_AUDIODRIVER=dummy

path_name=editor_keys_away_path
work_name=editor-keys-away
source "$root/tools/editor_path_setup.sh"
frames="$work/frames.txt"

# Another program's window, in the lower right corner, away from the editor's.
start_other_program 160x120+1100+880

say "starting $editor_program on a copy of the demo, xlogo open beside it"
cd "$project"
TESSALY_FRAME_LOG="$frames" "$work/bin/Tessaly" >>"$log" 2>&1 &
editor_pid=$!
cd "$work"
stage="$(window 'Tessaly  data\\brek\\world1-1\.brek_921')"
palette="$(window "\[コモン\]ブロックパレット")"
sleep $((1 * slow))
stage_file="$project/data/brek/world1-1.brek_921"
saved_before="$work/before.txt"
"$reader" "$stage_file" >"$saved_before" || fail "stage_cells could not read $stage_file"

# A brick placed at a column of row 3 (sky in world 1-1), the brick chosen
# first from the common block palette (its tile 2).
brick_chosen=0
place_brick() {
  if ((!brick_chosen)); then
    place_of "$palette"
    click_at $((X + 2 * cell + cell / 2)) $((TOP + cell / 2))
    brick_chosen=1
  fi
  place_of "$stage"
  click_at $((X + $1 * cell + cell / 2)) $((TOP + 3 * cell + cell / 2))
}
# Ctrl+S in the stage window as it is (no window activated first): the stage
# file must be written anew and hold one brick more, in row 3 at the column
# given, than the last save.
save_holds_brick() {
  local what=$1 column=$2 stamp written_now=0
  stamp="$(stat -c %y "$stage_file")"
  has_keyboard "$stage" || problem "$what: the stage window has not the keyboard (it is with $(keyboard_with)) before Ctrl+S"
  # Ctrl held as a hand holds it, until the save is seen (the editor reads
  # Ctrl's state as it handles S).
  xdotool keydown ctrl
  sleep 0.2
  xdotool key s
  written() { [[ "$(stat -c %y "$stage_file")" != "$stamp" ]]; }
  holds_within 10 written && written_now=1
  xdotool keyup ctrl
  if ((!written_now)); then
    problem "$what: Ctrl+S wrote no stage file"
    return
  fi
  sleep 0.5
  local after="$work/after.txt" added
  "$reader" "$stage_file" >"$after" || fail "stage_cells could not read $stage_file"
  added="$(python3 - "$saved_before" "$after" <<'EOF'
import sys
before = set(l.strip() for l in open(sys.argv[1]) if l.strip())
after = set(l.strip() for l in open(sys.argv[2]) if l.strip())
print(";".join(sorted("+ " + l for l in after - before) + sorted("- " + l for l in before - after)))
EOF
)"
  [[ "$added" =~ ^\+\ block\ $column\ 3\ [0-9]+\ brick$ ]] ||
    problem "$what: the stage saved by Ctrl+S differs from the last save by [$added], not by one brick in row 3, column $column"
  cp "$after" "$saved_before"
}

if [[ -n "$wm" ]]; then
  say "a brick placed, Alt+Tab away from the stage window and the stage window activated again: Ctrl+S saves"
  place_brick 2
  xdotool keydown alt
  sleep 0.2
  xdotool key Tab
  sleep 0.3
  xdotool keyup alt
  sleep 0.5
  # The window manager had the keyboard while Alt+Tab was down, and let go
  # of Alt itself; a palette of ours it chose hands the keyboard on to the
  # stage window.
  say "  after Alt+Tab the keyboard is with $(keyboard_with)"
  give_keyboard "$stage"
  save_holds_brick "after Alt+Tab away and back" 2
fi

say "a brick placed, the データベース window (Alt+P, D) closed by Alt+F4: Ctrl+S saves"
place_brick 3
xdotool key alt+p
sleep 0.3
xdotool key d
database="$(window "データベース")"
sleep $((1 * slow))
has_keyboard "$database" || give_keyboard "$database"
# Alt let go as a hand lets it go: after the window went.
xdotool keydown alt
sleep 0.2
xdotool key F4
sleep $((1 * slow))
xdotool keyup alt
wait_for 30 "the データベース window closed by Alt+F4" gone "データベース"
sleep $((1 * slow))
has_keyboard "$stage" || give_keyboard "$stage"
save_holds_brick "after the データベース window closed by Alt+F4" 3

say "a test play: → held, another program given the keyboard, → let go there, the game given it back: the player stops"
: >"$frames"
has_keyboard "$stage" || give_keyboard "$stage"
xdotool key F5
frame_count() { grep -c ' P ' "$frames" 2>/dev/null || true; }
running() { (($(frame_count) >= 30)); }
wait_for 180 "30 frames of stage play in the frame log $frames" running
game_pid="$(pgrep -P "$editor_pid" | head -1 || true)"
[[ -n "$game_pid" ]] || fail "no test play running under the editor"
game_window=""
find_game() { game_window="$(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | head -1)"; [[ -n "$game_window" ]]; }
wait_for 60 "the test play's window" find_game
has_keyboard "$game_window" || give_keyboard "$game_window"
# The player in the frame log's last lines: its first and last x, and the
# frames on which it stepped right (a walk moves it a few pixels a frame; a
# restart after a fall jumps back, a fall keeps its x).
player_x() {
  grep ' P ' "$frames" | tail -n "$1" | awk '{ for (i = 1; i < NF; i++) if ($i == "P") { x = $(i + 1); break }
    if (NR == 1) first = x; else if (x > last && x - last <= 16) steps++; last = x }
    END { print first, last, steps + 0 }'
}
# Some 40 frames of walking: far from the stage's first pit.
held_from="$(frame_count)"
xdotool keydown Right
sleep "$(awk -v s="$slow" 'BEGIN { print 0.7 * s }')"
give_keyboard "$other"
xdotool keyup Right
read -r first last steps <<<"$(player_x $(($(frame_count) - held_from)))"
((steps >= 10)) || problem "the player did not walk right while → was held (x from $first to $last, $steps steps)"
# The game reads the keyboard while in the background too: → let go there
# stops the player before the game has the keyboard again.
sleep 0.5
away_from="$(frame_count)"
sleep $((1 * slow))
read -r first last steps <<<"$(player_x $(($(frame_count) - away_from)))"
((steps <= 2)) ||
  problem "→ let go while another program had the keyboard: the player stepped right $steps times meanwhile (x from $first to $last)"
give_keyboard "$game_window"
has_keyboard "$game_window" || problem "the game's window did not get the keyboard back (it is with $(keyboard_with))"
# A second after, the player stands.
sleep $((1 * slow))
settled_from="$(frame_count)"
sleep $((1 * slow))
read -r first last steps <<<"$(player_x $(($(frame_count) - settled_from)))"
((steps <= 2)) ||
  problem "→ let go while another program had the keyboard: the player stepped right $steps times in the second after the game got the keyboard back (x from $first to $last)"
xdotool key Escape
game_ended() { ! kill -0 "$game_pid" 2>/dev/null; }
holds_within 60 game_ended || problem "the test play did not end on Escape"

if grep -qE "ERROR: (Address|Leak)Sanitizer|WARNING: ThreadSanitizer|runtime error:" "$log"; then
  problem "a sanitizer report in the output of the editor or its test play ($log)"
fi
if ((${#problems[@]})); then
  fail "${#problems[@]} fault(s) found"
fi
passed=1
say "passed"
