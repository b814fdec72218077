#!/usr/bin/env bash
# A new user's path through ./run.sh game under Xvfb, with keys sent to the
# game's real window (xdotool): the title, a new game in slot 1, the first
# world played to its goal, the marker past it, a save in slot 1 from the
# system menu, closing the window (answering its question), ./run.sh game
# again, and continuing from slot 1; saving again from there shows the game
# went on where it was saved (the marker's column, past the first world).
# Fails with a message at the first step that does not come out as it should.
#
# It plays in its own run folder (build-newuser/ゲーム制作/はじめてのゲーム/
# or the one given), never in build-run/; each start of the script begins
# from the demo as built (./run.sh --fresh game keeps the previous play copy
# beside it). The first start builds the player and the demo there, which
# takes some minutes. The run folder is named in Japanese, as a Japanese
# user names the folder of a game being made: the game must play there.
#
# With --build-dir, nothing is built: the Tessaly_Game and the demo of that
# build folder (a test build's or ./run.sh's) are started as ./run.sh game
# starts them, on a play copy in ゲーム制作/はじめてのゲーム/ in a temporary
# folder inside the build folder, removed after a pass and kept after a
# failure (./test.sh runs it so).
# A sanitizer's report in the output of any program it started fails it.
#
# Usage: tools/new_user_path.sh [run folder]
#        tools/new_user_path.sh --build-dir <build folder>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
built=""
slow=1
if (($#)) && [[ "$1" == "--build-dir" ]]; then
  (($# == 2)) || { echo "usage: $0 --build-dir <build folder>" >&2; exit 2; }
  built="$(realpath -m "$2")"
  game_program=""
  for p in "$built/apps/game/Tessaly_Game" "$built/bin/Tessaly_Game"; do
    [[ -x "$p" ]] && { game_program="$p"; break; }
  done
  [[ -n "$game_program" ]] || { echo "new_user_path: no Tessaly_Game in $built (build it first)" >&2; exit 1; }
  [[ -d "$built/demo/data" ]] || { echo "new_user_path: no demo in $built/demo (the demo_project target makes it)" >&2; exit 1; }
  temp_dir="$(mktemp -d "$built/new-user-path.XXXXXX")"
  run_dir="$temp_dir/ゲーム制作/はじめてのゲーム"
  mkdir -p "$run_dir"
  # Locks and channels of its own, apart from programs run meanwhile.
  mkdir -m 700 "$temp_dir/runtime"
  export XDG_RUNTIME_DIR="$temp_dir/runtime"
  # A sanitized player draws its frames many times slower: every deadline
  # is as many times longer.
  source "$root/tools/sanitizers/slow_factor.sh"
  slow="$(slow_factor "$built")"
else
  run_dir="$(realpath -m "${1:-$root/build-newuser/ゲーム制作/はじめてのゲーム}")"
fi
play="$run_dir/demo-play"
log="$run_dir/new_user_path.log"
mkdir -p "$run_dir"
export TESSALY_RUN_DIR="$run_dir" SDL_AUDIODRIVER=dummy
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

for tool in Xvfb xdpyinfo xdotool xwd flock python3; do
  command -v "$tool" >/dev/null || { echo "new_user_path: $tool is missing (scripts/packages.txt)" >&2; exit 1; }
done

fail() {
  echo "new_user_path: FAILED: $*" >&2
  echo "  (the game's output is in $log)" >&2
  if [[ -n "${DISPLAY:-}" ]] && xwd -root -silent >"$run_dir/failed.xwd" 2>/dev/null; then
    echo "  (the screen at the failure: $run_dir/failed.xwd)" >&2
  fi
  exit 1
}
step() { echo "new_user_path: $*"; }

# A display of our own, without a window manager.
xvfb_pid=""
game_pid=""
passed=0
cleanup() {
  [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  if [[ -n "$built" ]]; then
    if ((passed)); then rm -rf "$temp_dir"; else echo "new_user_path: the run's files are kept in $run_dir" >&2; fi
  fi
}
trap cleanup EXIT
display_file="$(mktemp)"
source "$root/tools/own_display.sh"
start_own_display "$display_file" 1024x768x24 60 || fail "no display of our own"
rm -f "$display_file"

# Each step presses a key as a person does: held until the game shows that
# it saw it (a menu's cursor moved, came or went; the stage's frames began;
# a file was written), and pressed again when it did not, within deadlines
# scaled to the build. How fast the game draws is never guessed: a busy
# machine slows it at any moment.
py=python3
[[ -x /usr/bin/python3 ]] && py=/usr/bin/python3
# cursor.py <window> <seconds> <condition> [x y]: reads the window's picture
# until the condition holds or the seconds pass, prints where the menus'
# cursor is ("x y", or "none"), and exits 0 when the condition held.
# Conditions: shown (a cursor is on the screen), gone (none is), changed
# <x> <y> (none, or one elsewhere), above <y> / below <y> (one higher or
# lower on the screen), any.
cursor_py="$run_dir/cursor.py"
cat >"$cursor_py" <<'EOF'
import re, struct, subprocess, sys, time
window, seconds, condition = sys.argv[1], float(sys.argv[2]), sys.argv[3]
args = list(map(int, sys.argv[4:]))
# The cursor of every menu of the game is a small triangle of this yellow.
rgb = (0xF8, 0xE0, 0x40)

def cursor():
    data = subprocess.run(["xwd", "-id", window, "-silent"], capture_output=True).stdout
    if len(data) < 100:
        return None
    h = struct.unpack(">25I", data[:100])
    offset, width, height, per_line, size, order = h[0] + h[19] * 12, h[4], h[5], h[12], h[11] // 8, h[7]
    pattern, start = (bytes(rgb[::-1]), 0) if order == 0 else (bytes(rgb), size - 3)
    pixels = set()
    for m in re.finditer(re.escape(pattern), data[offset:]):
        y, rest = divmod(m.start() - start, per_line)
        x, off = divmod(rest, size)
        if off == 0 and x < width and y < height:
            pixels.add((x, y))
    # The pixels in pieces: a piece of a cursor's size is a cursor (from the
    # lists' 8 by 16 pixels to the title's 16 by 32; the title's letters of
    # the same yellow are wider). The topmost is taken.
    found = []
    while pixels:
        todo = [pixels.pop()]
        piece = list(todo)
        while todo:
            x, y = todo.pop()
            for p in ((x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                if p in pixels:
                    pixels.remove(p)
                    todo.append(p)
                    piece.append(p)
        xs, ys = [p[0] for p in piece], [p[1] for p in piece]
        if max(xs) - min(xs) < 20 and 6 <= max(ys) - min(ys) < 40 and len(piece) >= 12:
            found.append((min(ys), min(xs)))
    return (min(found)[1], min(found)[0]) if found else None

def holds(c):
    if condition == "shown": return c is not None
    if condition == "gone": return c is None
    if condition == "changed": return c != tuple(args[:2])
    if condition == "above": return c is not None and c[1] < args[0]
    if condition == "below": return c is not None and c[1] > args[0]
    return True

end = time.monotonic() + seconds
while True:
    c = cursor()
    if holds(c) or time.monotonic() >= end:
        break
    time.sleep(0.02)
print("%d %d" % c if c else "none")
sys.exit(0 if holds(c) else 1)
EOF
# cursor <seconds> <condition> [x y]: sets at to where the cursor is.
at=none
cursor() { at="$("$py" "$cursor_py" "$window" "$@")"; [[ "$?" == 0 ]]; }
cursor_y() { echo "${at#* }"; }
# seconds <n>: n seconds, times the build's slowdown.
seconds() { echo $(($1 * slow)); }
# wait_until <seconds> <command...>: until the command holds (true) or the
# seconds pass (false).
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}
# hold_for <key> <command...>: the key held while the command waits for
# what it does (a walk on the map).
hold_for() {
  local key=$1 status=0
  shift
  xdotool keydown "$key"
  "$@" || status=$?
  xdotool keyup "$key"
  return "$status"
}
# press_until <key> <command...>: the key pressed until the command sees
# what it does, as a person presses again a key the game did not take. Each
# press is let go before the game would take it as held (it repeats a key
# held for 18 frames) and is held longer than the last (from a tenth of a
# second): a press is held for more than a frame of a game slowed down. What
# it did must still hold a moment later (a press taken twice can undo
# itself).
press_until() {
  local key=$1 hold
  shift
  for hold in 0.1 0.2 0.4 0.8 0.8 0.8; do
    [[ "$hold" == 0.1 ]] || step "  $key again, held $hold s (the screen: cursor $at)"
    xdotool keydown "$key" sleep "$hold" keyup "$key"
    if "$@"; then
      sleep 0.3
      "$@" && return 0
    fi
  done
  return 1
}

# The stage's frames, counted in the game's frame log (a line a frame of
# stage play). The stage's keys are held for frames of the log, as many in
# a slow build as in a fast one.
frames="$run_dir/frames.log"
export TESSALY_FRAME_LOG="$frames"
log_lines() { wc -l <"$frames" 2>/dev/null || echo 0; }
frame_s="$(awk -v s="$slow" 'BEGIN { printf "%.4f", s / 60 }')"
# frames_pass <n>: waits until the game has logged n more frames, or as long
# as they take (four times the last frame time measured, and two seconds)
# once the stage ended.
frames_pass() {
  local n=$1 start t0 deadline
  start="$(log_lines)" t0=$EPOCHREALTIME
  deadline="$(awk -v t="$t0" -v f="$frame_s" -v n="$n" 'BEGIN { printf "%.3f", t + 4 * f * n + 2 }')"
  until (($(log_lines) >= start + n)); do
    awk -v t="$EPOCHREALTIME" -v d="$deadline" 'BEGIN { exit !(t < d) }' || return 0
    sleep 0.02
  done
  # A stall of a moment (the machine busy) does not lengthen every later
  # wait: no slower than a tenth of a second a frame, times the slowdown.
  frame_s="$(awk -v a="$EPOCHREALTIME" -v b="$t0" -v n="$n" -v s="$slow" \
    'BEGIN { f = (a - b) / n; if (f < 1 / 60) f = 1 / 60; if (f > s / 10) f = s / 10; printf "%.4f", f }')"
}
# The stage's state and the hero's x in stage pixels from the frame log
# (frame, state, result, "P", x, y, ...); x is -1 outside a stage.
read_frame() {
  local line f
  line="$(tail -n 1 "$frames" 2>/dev/null || true)"
  read -r -a f <<<"$line"
  state="${f[1]:-}" x=-1
  if [[ "${f[3]:-}" == P && "${f[4]:-}" =~ ^-?[0-9]+ ]]; then x="${BASH_REMATCH[0]}"; fi
}

# Starts ./run.sh game (after --fresh when asked) and waits for the game's
# window, which it gives the keyboard, and for its title, whose menu takes
# keys once it has faded in (its cursor then in its own colour) and stays.
# The first start builds for some minutes.
start_game() {
  if [[ -n "$built" ]]; then
    # What ./run.sh [--fresh] game does once its build is done.
    if [[ "${1:-}" == "--fresh" && -d "$play" ]]; then mv -T "$play" "$play.$(date +%Y%m%d-%H%M%S)"; fi
    [[ -d "$play" ]] || { mkdir -p "$play.partial" && cp -a "$built/demo/." "$play.partial/" && mv "$play.partial" "$play"; }
    (cd "$play" && exec "$game_program") >>"$log" 2>&1 &
  else
    "$root/run.sh" "$@" game >>"$log" 2>&1 &
  fi
  game_pid=$!
  window=""
  local deadline=$((SECONDS + 1800))
  while ((SECONDS < deadline)); do
    window="$(xdotool search --onlyvisible --name '^Tessaly Demo$' 2>/dev/null | head -1 || true)"
    [[ -n "$window" ]] && break
    kill -0 "$game_pid" 2>/dev/null || fail "./run.sh $* game ended before the game's window came up"
    sleep 0.1
  done
  [[ -n "$window" ]] || fail "no game window within 30 minutes"
  xdotool windowfocus --sync "$window"
  local last=""
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    cursor "$(seconds 60)" shown || fail "the title's menu did not come up"
    [[ "$at" == "$last" ]] && return 0
    last=$at
    sleep 0.5
  done
  fail "the title's cursor did not stay in one place"
}

# Closes the window as a user does: Escape, then Yes to "終了しますか？".
# The window takes Escape and Return as messages, not by a frame's poll.
close_game() {
  local box="" deadline
  find_box() { box="$(xdotool search --onlyvisible --name '^終了確認$' 2>/dev/null | head -1)" && [[ -n "$box" ]]; }
  for _ in 1 2 3; do
    xdotool key Escape
    wait_until "$(seconds 20)" find_box && break
  done
  [[ -n "$box" ]] || fail "closing asked no question"
  xdotool windowfocus --sync "$box"
  xdotool key Return
  deadline=$((SECONDS + 30 * slow))
  while kill -0 "$game_pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.2; done
  if kill -0 "$game_pid" 2>/dev/null; then fail "the game did not end after Yes"; fi
  local code=0
  wait "$game_pid" || code=$?
  game_pid=""
  ((code == 0)) || fail "the game ended with exit code $code"
}

# From the title, the choice the cursor is on (after Down the given times):
# its slot list, then slot 1 (the first in the list), then the world map,
# where no menu is up.
title_to_map() {
  local first downs=$1 what=$2 y0
  y0="$(cursor_y)"
  for ((first = 0; first < downs; ++first)); do
    press_until Down cursor "$(seconds 2)" below "$(cursor_y)" || fail "the title's cursor did not go down"
  done
  # A press seen twice went too far: back up to the choice (the title's
  # lines are 32 pixels apart).
  for _ in 1 2 3 4 5; do
    (($(cursor_y) - y0 <= 32 * downs + 8)) && break
    press_until Up cursor "$(seconds 2)" above "$(cursor_y)" || fail "the title's cursor did not go up"
  done
  (($(cursor_y) - y0 > 32 * downs - 8 && $(cursor_y) - y0 <= 32 * downs + 8)) ||
    fail "the title's cursor is not on $what (at $at, the first choice at y $y0)"
  press_until z cursor "$(seconds 2)" changed $at || fail "$what opened no slot list"
  press_until z cursor "$(seconds 5)" gone || fail "slot 1 was not taken"
}

# The map column that the save in slot n holds (the file's first fields:
# version, field count, the stock flag, then the marker's column).
saved_column() {
  local file
  file="$play/user_data/story/Story$(printf %02d "$1").dat"
  [[ -f "$file" ]] || fail "no save in slot $1 ($file)"
  "$py" - "$file" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
print(struct.unpack_from("<i", data, 12)[0])
EOF
}

# From the world map: the system menu's "セーブ" into the slot the list
# starts on (the game's own slot n), "セーブする" above the "やっぱりやめる"
# the question starts on, then back to the map.
save_in_slot() {
  local file before
  file="$play/user_data/story/Story$(printf %02d "$1").dat"
  before="$(stat -c %y "$file" 2>/dev/null || true)"
  written() { [[ "$(stat -c %y "$file" 2>/dev/null || true)" != "$before" ]]; }
  cursor "$(seconds 2)" gone || fail "a menu is up on the map (its cursor at $at)"
  press_until x cursor "$(seconds 2)" shown || fail "X opened no system menu"
  press_until z cursor "$(seconds 2)" changed $at || fail "セーブ opened no slot list"
  press_until z cursor "$(seconds 2)" changed $at || fail "slot $1 asked no question"
  press_until Up cursor "$(seconds 2)" above "$(cursor_y)" || fail "the cursor did not go up to セーブする"
  press_until z wait_until "$(seconds 5)" written || fail "saving in slot $1 wrote nothing"
  # X backs out a menu at a time.
  for _ in 1 2 3 4; do
    cursor 0 gone && break
    press_until x cursor "$(seconds 2)" changed $at || fail "X did not back out of the menu (its cursor at $at)"
  done
  cursor "$(seconds 2)" gone || fail "the menus did not close (a cursor at $at)"
}

: >"$log"
step "first start: ./run.sh --fresh game (builds the player and the demo the first time)"
start_game --fresh
[[ -d "$play/user_data" ]] || fail "no play copy in $play"

step "title: new game in slot 1"
title_to_map 0 はじめから
step "world map: the marker to world 1, which asks to be played"
# The stage has begun once its frames are logged.
stage_begun() { [[ -s "$frames" ]]; }
entered=0
for _ in 1 2 3 4 5; do
  # Held: the marker goes on until the uncleared world stops it and asks.
  hold_for Right cursor "$(seconds 30)" shown || continue
  # "ステージに挑む", above the "やっぱりやめる" the question starts on.
  press_until Up cursor "$(seconds 2)" above "$(cursor_y)" || continue
  # The stage, or (the answer was "やっぱりやめる") the map.
  if press_until z wait_until "$(seconds 5)" stage_begun; then entered=1; break; fi
done
((entered)) || fail "the stage of world 1 was not entered (the cursor at $at)"
step "stage: right and jumps to the goal"
# Clearing the world saves the game in its slot; until then (a life lost
# starts the stage again) the hero goes on right and jumps.
slot1="$play/user_data/story/Story01.dat"
before="$(stat -c %y "$slot1" 2>/dev/null || true)"
cleared=0
# Near the goal (world 1's column 61: x 2280 in stage pixels, column c at
# 328.5 + 32c) the hero walks into it. Jumps that carried it past the goal
# take it back at a walk.
goal_x=2280
held=Right
# The game goes on drawing the stage while it is played: a game that ended,
# or drew no frame for a minute, fails the path at once.
last_lines=0 last_growth=$SECONDS
keyboard_with() { xdotool getwindowfocus getwindowname 2>/dev/null || echo "no window"; }
xdotool keydown Right
for _ in $(seq 150); do
  kill -0 "$game_pid" 2>/dev/null || { xdotool keyup Right; fail "the game ended during the stage"; }
  lines="$(log_lines)"
  if ((lines != last_lines)); then
    last_lines=$lines last_growth=$SECONDS
  elif ((SECONDS - last_growth > 60 * slow)); then
    xdotool keyup Right
    # Where the game stands: the end of its output and its threads' stacks.
    echo "new_user_path: the end of the game's output:" >&2
    tail -n 20 "$log" >&2
    if command -v gdb >/dev/null; then
      echo "new_user_path: the game's threads:" >&2
      timeout 60 gdb -p "$game_pid" -batch -ex "thread apply all bt 12" 2>&1 | grep -E '^(Thread|#)' | head -n 200 >&2 || true
    fi
    fail "the game drew no frame of the stage for $((60 * slow)) s (the keyboard with \"$(keyboard_with)\"; the last frame: $(tail -n 1 "$frames"))"
  fi
  read_frame
  # State 2 is play; otherwise the taps below take the game on.
  [[ "$state" == 2 ]] || x=-1
  if ((x > goal_x + 48)) || { [[ "$held" == Left ]] && ((x > goal_x - 64)); }; then
    [[ "$held" == Left ]] || { xdotool keyup Right; xdotool keydown Left; held=Left; }
    frames_pass 39
  else
    [[ "$held" == Right ]] || { xdotool keyup Left; xdotool keydown Right; held=Right; }
    if ((x >= goal_x - 160)); then
      frames_pass 39
    else
      xdotool keydown z
      frames_pass 21
      xdotool keyup z
      frames_pass 18
    fi
  fi
  if [[ "$(stat -c %y "$slot1" 2>/dev/null || true)" != "$before" ]]; then cleared=1; break; fi
done
[[ "$held" == Right ]] || { xdotool keyup Left; xdotool keydown Right; }
((cleared)) || { xdotool keyup Right; fail "world 1 was not cleared within 150 runs and jumps"; }
# Through the clear screen: Z presses take it on, and the Right still held
# then takes the marker past world 1 (only a cleared world lets it pass) onto
# world 2, which asks. A press of Z as it asks answers "やっぱりやめる", the
# choice it starts on.
asked=0
for _ in $(seq 40); do
  if press_until z cursor "$(seconds 1)" shown; then asked=1; break; fi
done
xdotool keyup Right
((asked)) || fail "the map did not ask at world 2 after the clear (the cursor at $at)"
press_until z cursor "$(seconds 2)" gone || fail "the question at world 2 took no Z"
step "system menu: save in slot 1"
save_in_slot 1
column="$(saved_column 1)"
((column > 6)) || fail "the saved marker is at column $column, not past world 1 (column 6): world 1 not cleared"
step "saved in slot 1 with the marker at column $column, past world 1"

step "closing the window"
close_game
[[ -f "$play/user_data/Window.dat" ]] || fail "the window placement was not saved"

step "second start: ./run.sh game"
start_game
[[ "$(saved_column 1)" == "$column" ]] || fail "the second ./run.sh game lost the save in slot 1"
step "./run.sh --fresh game is refused while the game runs"
if "$root/run.sh" --fresh game >>"$log" 2>&1; then fail "./run.sh --fresh game went on while the game ran"; fi
[[ "$(saved_column 1)" == "$column" ]] || fail "./run.sh --fresh game touched the play copy"
step "title: continue from slot 1"
title_to_map 1 つづきから
step "world map: save in slot 1 again"
save_in_slot 1
column_again="$(saved_column 1)"
((column_again == column)) || fail "continued at column $column_again, saved at column $column"
close_game
# A sanitized build reports into the output kept here.
if grep -qE "ERROR: (Address|Leak)Sanitizer|WARNING: ThreadSanitizer|runtime error:" "$log"; then
  fail "a sanitizer report in the output of a program started"
fi
passed=1
step "passed: the game went on from slot 1 at column $column_again"
