# Sourced by the real-input paths through the editor's windows, once $root,
# $build, $wm (empty, openbox, xfwm4, fluxbox or metacity) and $path_name (the name its lines begin
# with) are set: checks the tools and the build (the editor, the player,
# stage_cells and the demo), makes the work folder $build/<$work_name>.ゲーム制作.XXXXXX
# with the programs side by side in its bin/ (the editor test-plays the
# player beside it) and a copy of the demo in $project, and starts a display
# of its own (with the window manager $wm names). Defines say, fail, problem
# (a fault after which the path goes on), end_editor, start_other_program
# and the clean-up at exit: the work folder is removed after a pass and kept
# after a failure. Defines too the waits and window look-ups the paths share
# (wait_for, holds_within, geometry, find_window, window, gone, click_at).
say() { echo "$path_name${wm:+ ($wm)}: $*"; }
session=""
[[ "$wm" == xfwm4 || "$wm" == metacity ]] && session=dbus-run-session
for tool in Xvfb xdpyinfo xdotool xwd xwininfo xprop xlogo python3 $wm $session; do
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
source "$root/tools/own_display.sh"
editor_program="$(program editor Tessaly)"
game_program="$(program game Tessaly_Game)"
reader="$build/tests/tools/real_input/stage_cells"
[[ -x "$reader" ]] || { say "no $reader (a build with -DTESSALY_TESTS=ON makes it)" >&2; exit 1; }
[[ -d "$build/demo/data" ]] || { say "no demo in $build/demo (the demo_project target makes it)" >&2; exit 1; }

work="$(mktemp -d "$build/$work_name.ゲーム制作.XXXXXX")"
project="$work/はじめてのゲーム"
log="$work/editor.log"
passed=0
problems=()
xvfb_pid=""
wm_pid=""
editor_pid=""
# The test play started by the editor, then the editor.
end_editor() {
  [[ -n "$editor_pid" ]] || return 0
  local child
  for child in $(pgrep -P "$editor_pid" 2>/dev/null || true); do kill "$child" 2>/dev/null || true; done
  kill "$editor_pid" 2>/dev/null || true
  wait "$editor_pid" 2>/dev/null || true
  editor_pid=""
}
cleanup() {
  end_editor
  stop_own_display
  if ((passed)); then rm -rf "$work"; else say "the run's files are kept in $work" >&2; fi
}
trap cleanup EXIT

fail() {
  local p
  for p in ${problems[@]+"${problems[@]}"}; do say "  fault found before: $p" >&2; done
  say "FAILED: $*" >&2
  if [[ -n "${DISPLAY:-}" ]]; then xwd -root -silent >"$work/failed.xwd" 2>/dev/null || true; fi
  say "  (the editor's output: $log; the screen at the failure: $work/failed.xwd)" >&2
  exit 1
}
# A fault that leaves the path able to go on: told at once, and the run fails
# at its end.
problem() {
  say "FAULT: $*" >&2
  problems+=("$*")
  if [[ -n "${DISPLAY:-}" ]]; then xwd -root -silent >"$work/fault-${#problems[@]}.xwd" 2>/dev/null || true; fi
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

# A display of our own, without a window manager or with the one asked for.
start_own_display "$work/display" 1280x1024x24 60 || fail "no display of our own"
if [[ -n "$wm" ]]; then start_own_wm "$wm" "$work" 60 || fail "no window manager"; fi

# start_other_program <geometry>: another program's window (xlogo) on the
# display, its id in $other once it is shown (it ends with the display).
start_other_program() {
  xlogo -geometry "$1" >>"$work/xlogo.log" 2>&1 &
  local pid=$! polls=0 id deadline=$((SECONDS + 60 * ${slow:-1}))
  other=""
  find_other() {
    other="$({ xdotool search --onlyvisible --classname "^xlogo$"; xdotool search --onlyvisible --name "^xlogo$"; } 2>/dev/null |
      head -1)"
    [[ -n "$other" ]]
  }
  until find_other; do
    kill -0 "$pid" 2>/dev/null || fail "xlogo ended at its start"
    ((SECONDS < deadline)) || fail "no xlogo window within $((60 * ${slow:-1})) s"
    sleep 0.2
    # A window manager that has just started may drop a map request: asked
    # again every few seconds.
    if ((++polls % 15 == 0)); then
      for id in $(xdotool search --classname "^xlogo$" 2>/dev/null || true); do xdotool windowmap "$id" 2>/dev/null || true; done
    fi
  done
}

# Waiting, scaled by $slow: wait_for <seconds> <what> <command...> fails the
# path when the command does not hold in time (or the editor ended);
# holds_within <seconds> <command...> tells whether it held.
editor_alive() { kill -0 "$editor_pid" 2>/dev/null; }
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
holds_within() {
  local deadline=$((SECONDS + $1 * slow))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}
# A window's drawing rectangle on the screen (X, Y, WIDTH, HEIGHT) and
# whether it is shown (MAPPED 1).
geometry() {
  local info
  info="$(xwininfo -id "$1" 2>/dev/null)" || return 1
  X="$(sed -n 's/^ *Absolute upper-left X: *\(-*[0-9]*\)$/\1/p' <<<"$info")"
  Y="$(sed -n 's/^ *Absolute upper-left Y: *\(-*[0-9]*\)$/\1/p' <<<"$info")"
  WIDTH="$(sed -n 's/^ *Width: *\([0-9]*\)$/\1/p' <<<"$info")"
  HEIGHT="$(sed -n 's/^ *Height: *\([0-9]*\)$/\1/p' <<<"$info")"
  MAPPED=0
  grep -q 'Map State: IsViewable' <<<"$info" && MAPPED=1
  [[ -n "$X" && -n "$Y" && -n "$WIDTH" && -n "$HEIGHT" ]]
}
# The shown window on the screen whose whole name matches (the editor's
# hidden main window lies far outside it), waited for, or gone.
found=""
find_window() {
  found=""
  local id
  for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null || true); do
    geometry "$id" || continue
    if ((MAPPED && X < 1280 && Y < 1024)); then found="$id"; return 0; fi
  done
  return 1
}
window() {
  wait_for 120 "window \"$1\"" find_window "^$1\$"
  echo "$found"
}
gone() { ! find_window "^$1\$"; }
# The window with the keyboard, for messages: the stage window, the root
# window, or a window's name, class and id.
keyboard_with() {
  local id root
  id="$(xdotool getwindowfocus 2>/dev/null)" || { echo "no window"; return; }
  if [[ -n "${stage:-}" ]] && ((id == stage)); then echo "the stage window"; return; fi
  root="$(xwininfo -root | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')"
  if ((id == root)); then echo "the root window"; return; fi
  local class
  class="$(xprop -id "$id" WM_CLASS 2>/dev/null | sed -n 's/^WM_CLASS([A-Z_]*) = //p' | tr -d '"' | sed 's/, /\//')"
  echo "\"$(xdotool getwindowname "$id" 2>/dev/null || echo "window $id")\" (${class:+class $class, }window $(printf 0x%x "$id"))"
}
has_keyboard() { [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$(($1))" ]]; }
# The keyboard given to a window as the user gives it: the window manager
# activates it, or (without one) the keyboard is set on it.
give_keyboard() {
  if [[ -n "$wm" ]]; then xdotool windowactivate --sync "$1"; else xdotool windowfocus --sync "$1"; fi
  sleep 0.3
}
# A click of the left button at a point of the screen.
click_at() {
  xdotool mousemove --sync "$1" "$2"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
  sleep 0.2
}

# The drawing area of a window with a menu bar and a tool bar: place_of
# <window> raises it (activates it under a window manager) and sets X, Y,
# WIDTH, HEIGHT and TOP, the top of its drawing area below the bars, read
# from the screen once it is the same twice (a window still being drawn).
# screen.py <xwd> <x> <y0> <y1>: the first row from y0 to y1 in column x
# that is not the bars' grey.
cat >"$work/screen.py" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
h = struct.unpack(">25I", data[:100])
offset, width, height, per_line, size, order = h[0] + h[19] * 12, h[4], h[5], h[12], h[11] // 8, h[7]
def pixel(x, y):
    if not (0 <= x < width and 0 <= y < height):
        return None
    b = data[offset + y * per_line + x * size:offset + y * per_line + x * size + size]
    return (b[2], b[1], b[0]) if order == 0 else (b[-3], b[-2], b[-1])
x, y0, y1 = map(int, sys.argv[2:])
for y in range(y0, y1):
    p = pixel(x, y)
    if not (p is not None and p[0] == p[1] == p[2] and 190 <= p[0] <= 250):
        print(y)
        break
EOF
shot="$work/screen.xwd"
tool_bar=28
cell=32
TOP=0
top_seen=""
find_top() {
  xwd -root -silent >"$shot"
  local top
  top="$(python3 "$work/screen.py" "$shot" $((X + WIDTH - 24)) $((Y + 1)) $((Y + HEIGHT)))"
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
