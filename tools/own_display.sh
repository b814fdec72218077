# Sourced by the scripts that drive the programs on a display of their own.
# start_own_display <file> <screen> <seconds>: starts Xvfb on a display
# number no other server holds (-displayfd, the number written to <file>),
# sets xvfb_pid and exports DISPLAY once the display answers a client.
# Returns 1 (with a line on stderr) when that does not come within <seconds>.
# Xvfb writes the number and then its newline: the number is whole once the
# newline is there. The server does not reset when the probe that saw it
# answer leaves (-noreset): a client that came while it reset would be
# turned away.
start_own_display() {
  local file=$1 screen=$2 seconds=$3 number=""
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$file" 2>/dev/null &
  xvfb_pid=$!
  local deadline=$((SECONDS + seconds))
  # read succeeds only on a line with its newline.
  until { read -r number <"$file"; } 2>/dev/null && [[ "$number" =~ ^[0-9]+$ ]]; do
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb ended at its start" >&2; return 1; }
    ((SECONDS < deadline)) || { echo "Xvfb gave no display number within $seconds s" >&2; return 1; }
    sleep 0.05
  done
  export DISPLAY=":$number"
  until xdpyinfo >/dev/null 2>&1; do
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb ended before its display $DISPLAY answered" >&2; return 1; }
    ((SECONDS < deadline)) || { echo "the display $DISPLAY did not answer within $seconds s" >&2; return 1; }
    sleep 0.05
  done
}

# start_own_wm <name> <folder> <seconds>: starts the window manager <name>
# (openbox, xfwm4, fluxbox or metacity) on DISPLAY as tools/own_wm.sh sets
# it up, with a home and settings of the run's own in <folder>/home (its
# output in <folder>/wm.log), sets wm_pid, and returns once it has announced
# itself on the root window; 1 (with a line on stderr) when it ends or does
# not within <seconds>.
start_own_wm() {
  local name=$1 folder=$2 seconds=$3
  wm_folder=$folder
  "$(dirname "${BASH_SOURCE[0]}")/own_wm.sh" start "$name" "$folder" >"$folder/wm.log" 2>&1 &
  wm_pid=$!
  local deadline=$((SECONDS + seconds))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    kill -0 "$wm_pid" 2>/dev/null || { echo "$name ended at its start (its output: $folder/wm.log)" >&2; return 1; }
    ((SECONDS < deadline)) || { echo "$name did not start within $seconds s" >&2; return 1; }
    sleep 0.1
  done
}

# stop_own_display: ends the display started by start_own_display and the
# window manager on it, which ends with its display (a D-Bus session of its
# own with it); one still there 10 s later is killed, and so is every helper
# it started that is still running.
stop_own_display() {
  [[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null || true
  if [[ -n "${wm_pid:-}" ]]; then
    local deadline=$((SECONDS + 10))
    while kill -0 "$wm_pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.1; done
    # fluxbox may stay on after SIGTERM.
    kill -KILL "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
    "$(dirname "${BASH_SOURCE[0]}")/own_wm.sh" end "$wm_folder" || true
  fi
  [[ -n "${xvfb_pid:-}" ]] && wait "$xvfb_pid" 2>/dev/null || true
  wm_pid=""
  xvfb_pid=""
}
