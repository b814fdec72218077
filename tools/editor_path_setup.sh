# Sourced by the real-input paths through the editor's windows, once $root,
# $build, $wm (empty, openbox, xfwm4, fluxbox or metacity) and $path_name (the name its lines begin
# with) are set: checks the tools and the build (the editor, the player,
# stage_cells and the demo), makes the work folder $build/<$work_name>.ゲーム制作.XXXXXX
# with the programs side by side in its bin/ (the editor test-plays the
# player beside it) and a copy of the demo in $project, and starts a display
# of its own (with the window manager $wm names). Defines say, fail, problem
# (a fault after which the path goes on), end_editor, start_other_program
# and the clean-up at exit: the work folder is removed after a pass and kept
# after a failure.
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
