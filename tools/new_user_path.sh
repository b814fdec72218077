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

# The game polls the keys once a frame: a key is held until the game has
# drawn a few frames, and let go as long, so that it sees one press. In stage
# play the frame log counts the frames; elsewhere they are timed by how fast
# the game was last seen to draw (a change of the screen a frame while it
# fades, a line a frame in stage play); until then as a build of this kind
# draws them at worst (a sixtieth of a second, times the slowdown).
frame_s="$(awk -v s="$slow" 'BEGIN { printf "%.4f", s / 60 }')"
# The game never draws faster than 60 frames a second.
frames_time() { awk -v f="$frame_s" -v n="$1" 'BEGIN { if (f < 1 / 60) f = 1 / 60; printf "%.3f", f * n }'; }
log_lines() { wc -l <"$frames" 2>/dev/null || echo 0; }
# Waits until the game has drawn n more frames: in stage play (the second
# argument 1) until the frame log has as many more lines, or as long as they
# take once the stage ended.
frames_pass() {
  local n=$1 start t0 deadline
  if [[ "${2:-0}" == 1 ]]; then
    start="$(log_lines)" t0=$EPOCHREALTIME
    deadline="$(awk -v t="$t0" -v d="$(frames_time $((4 * n)))" 'BEGIN { printf "%.3f", t + d + 2 }')"
    until (($(log_lines) >= start + n)); do
      awk -v t="$EPOCHREALTIME" -v d="$deadline" 'BEGIN { exit !(t < d) }' || return 0
      sleep 0.02
    done
    # A stall of a moment (the machine busy) does not lengthen every later
    # wait: no slower than a tenth of a second a frame, times the slowdown.
    frame_s="$(awk -v a="$EPOCHREALTIME" -v b="$t0" -v n="$n" -v s="$slow" \
      'BEGIN { f = (a - b) / n; if (f > s / 10) f = s / 10; printf "%.4f", f }')"
  else
    sleep "$(frames_time "$n")"
  fi
}
# A press the game sees once (a held key repeats only after 18 frames).
press() {
  xdotool keydown "$1"
  frames_pass 3 "${2:-0}"
  xdotool keyup "$1"
  frames_pass 3 "${2:-0}"
}

# The game's window as a short sum, for telling pictures apart.
window_sum() { xwd -id "$window" -silent 2>/dev/null | md5sum | cut -c1-16; }
# settle <frames> [command...]: waits for what a key brought, until the
# game's window has not changed for twelve frames (half a second at least)
# or the command given holds, or at most the frames given (as long as the
# game now takes to draw them: some screens never stop moving, as the world
# map). With measure=1, the shortest time between two changes tells how
# fast the game now draws (the title fades in a step a frame).
measure=0
settle() {
  local last="" sum t now changed_at=$EPOCHREALTIME shortest="" limit quiet
  limit="$(awk -v t="$EPOCHREALTIME" -v d="$(frames_time "$1")" 'BEGIN { printf "%.3f", t + d }')"
  # Half a second at least: a busy machine stalls a fast build for as long.
  quiet="$(awk -v q="$(frames_time 12)" 'BEGIN { print q < 0.5 ? 0.5 : q }')"
  shift
  while awk -v t="$EPOCHREALTIME" -v d="$limit" 'BEGIN { exit !(t < d) }'; do
    (($#)) && "$@" && return 0
    sum="$(window_sum)"
    now=$EPOCHREALTIME
    if [[ "$sum" != "$last" ]]; then
      if [[ -n "$last" ]]; then
        t="$(awk -v a="$now" -v b="$changed_at" 'BEGIN { printf "%.4f", a - b }')"
        if [[ -z "$shortest" ]] || awk -v a="$t" -v b="$shortest" 'BEGIN { exit !(a < b) }'; then shortest=$t; fi
      fi
      last=$sum changed_at=$now
    elif awk -v a="$now" -v b="$changed_at" -v q="$quiet" 'BEGIN { exit !(a - b >= q) }'; then
      break
    fi
  done
  if ((measure)) && [[ -n "$shortest" ]]; then frame_s="$shortest"; fi
  return 0
}

# The stage's state and the hero's x in stage pixels from the game's frame
# log (a line a frame of stage play: frame, state, result, "P", x, y, ...);
# x is -1 outside a stage.
frames="$run_dir/frames.log"
export TESSALY_FRAME_LOG="$frames"
read_frame() {
  local line f
  line="$(tail -n 1 "$frames" 2>/dev/null || true)"
  read -r -a f <<<"$line"
  state="${f[1]:-}" x=-1
  if [[ "${f[3]:-}" == P && "${f[4]:-}" =~ ^-?[0-9]+ ]]; then x="${BASH_REMATCH[0]}"; fi
}

# Starts ./run.sh game (after --fresh when asked) and waits for the game's
# window, which it gives the keyboard. The first start builds for some minutes.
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
  # Looked for often: the title's fade-in, which tells how fast the game
  # draws, starts as the window comes up.
  local deadline=$((SECONDS + 1800))
  while ((SECONDS < deadline)); do
    window="$(xdotool search --onlyvisible --name '^Tessaly Demo$' 2>/dev/null | head -1 || true)"
    [[ -n "$window" ]] && break
    kill -0 "$game_pid" 2>/dev/null || fail "./run.sh $* game ended before the game's window came up"
    sleep 0.05
  done
  [[ -n "$window" ]] || fail "no game window within 30 minutes"
  xdotool windowfocus --sync "$window"
  # The title fades in (a change a frame), then stays.
  measure=1
  settle 300
  measure=0
}

# Closes the window as a user does: Escape, then Yes to "終了しますか？".
close_game() {
  # The window takes Escape and Return as messages, not by a frame's poll.
  xdotool key Escape
  local box="" deadline=$((SECONDS + 30 * slow))
  until box="$(xdotool search --onlyvisible --name '^終了確認$' 2>/dev/null | head -1)" && [[ -n "$box" ]]; do
    ((SECONDS < deadline)) || fail "closing asked no question"
    sleep 0.2
  done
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

# The map column that the save in slot n holds (the file's first fields:
# version, field count, the stock flag, then the marker's column).
saved_column() {
  local file
  file="$play/user_data/story/Story$(printf %02d "$1").dat"
  [[ -f "$file" ]] || fail "no save in slot $1 ($file)"
  python3 - "$file" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
print(struct.unpack_from("<i", data, 12)[0])
EOF
}

# From the world map: the system menu's "セーブ" into the slot the list
# starts on (the game's own slot n), then back to the map. The choice below
# the list starts on "やっぱりやめる"; a key the game did not see there only
# leaves the list up, so the choice is tried again until the file is written.
save_in_slot() {
  local file before
  file="$play/user_data/story/Story$(printf %02d "$1").dat"
  before="$(stat -c %y "$file" 2>/dev/null || true)"
  written() { [[ "$(stat -c %y "$file" 2>/dev/null || true)" != "$before" ]]; }
  press x; settle 120   # the system menu
  press z; settle 60    # "セーブ": the slot list
  for _ in 1 2 3; do
    press z; settle 60           # the slot
    press Up; settle 30          # "セーブする"
    press z; settle 90 written
    written && break
  done
  press x; settle 60    # back to the menu
  press x; settle 120   # back to the map
  written || fail "saving in slot $1 wrote nothing"
}

: >"$log"
step "first start: ./run.sh --fresh game (builds the player and the demo the first time)"
start_game --fresh
[[ -d "$play/user_data" ]] || fail "no play copy in $play"

step "title: new game in slot 1"
press z; settle 90
press z; settle 180
step "world map: the marker to world 1, which asks to be played"
# The stage has begun once its frames are logged.
stage_begun() { [[ -s "$frames" ]]; }
entered=0
for _ in 1 2 3 4 5; do
  # Held: the marker goes on until the uncleared world stops it and asks.
  xdotool keydown Right
  frames_pass 90
  xdotool keyup Right
  settle 60
  press Up; settle 30   # "ステージに挑む"
  # The stage, or (the answer was "やっぱりやめる") the map asking again.
  press z; settle 180 stage_begun
  if stage_begun; then entered=1; break; fi
done
((entered)) || fail "the stage of world 1 was not entered"
step "stage: right and jumps to the goal"
# Clearing the world saves the game in its slot; until then (a life lost
# starts the stage again) the hero goes on right and jumps.
slot1="$play/user_data/story/Story01.dat"
before="$(stat -c %y "$slot1" 2>/dev/null || true)"
cleared=0
# Near the goal (world 1's column 61: x 2280 in stage pixels, column c at
# 328.5 + 32c) the hero walks into it. Jumps that carried it past the goal
# take it back at a walk. Keys are held for frames of the log, as many in a
# slow build as in a fast one.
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
    frames_pass 39 1
  else
    [[ "$held" == Right ]] || { xdotool keyup Left; xdotool keydown Right; held=Right; }
    if ((x >= goal_x - 160)); then
      frames_pass 39 1
    else
      xdotool keydown z
      frames_pass 21 1
      xdotool keyup z
      frames_pass 18 1
    fi
  fi
  if [[ "$(stat -c %y "$slot1" 2>/dev/null || true)" != "$before" ]]; then cleared=1; break; fi
done
[[ "$held" == Right ]] || { xdotool keyup Left; xdotool keydown Right; }
((cleared)) || { xdotool keyup Right; fail "world 1 was not cleared within 150 runs and jumps"; }
# Through the clear screen: the held keys then take the marker past world 1
# (only a cleared world lets it pass) onto world 2, which asks; Z answers
# "やっぱりやめる" there.
for _ in $(seq 12); do
  xdotool keydown z
  frames_pass 21
  xdotool keyup z
  frames_pass 18
done
xdotool keyup Right
settle 60
press z; settle 120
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
press Down; settle 30   # "つづきから"
press z; settle 90
press z; settle 180     # slot 1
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
