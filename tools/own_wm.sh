#!/usr/bin/env bash
# A window manager for a test's display, with a home and settings of the
# run's own: nothing of the user's is read or written, and nothing starts
# beside it that puts a window on the display (no wallpaper setter, no
# autostart, no configuration updater, no session manager). The tests (from
# C++) and the real-input paths (tools/own_display.sh) start them here alike.
#
# own_wm.sh start <name> <folder>: runs the window manager <name> (openbox,
#   xfwm4, fluxbox or metacity) on DISPLAY in place of this script, its home
#   in <folder>/home. xfwm4 and metacity run in a D-Bus session of their own;
#   their settings are kept in memory.
# own_wm.sh end <folder>: ends every process still running that was started
#   for <folder> (the window manager and each helper it or its D-Bus session
#   started, whatever session or group they moved to), known by the mark in
#   their environment: asked to end, killed 3 s later.
set -euo pipefail

mark_of() { echo "TESSALY_DESKTOP=$(realpath -m "$1")"; }

# The processes whose environment carries the mark (this script excepted);
# an environment that cannot be read is another user's.
marked() {
  local file pid
  for file in $(grep -lzxF "$1" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    ((pid == $$)) || echo "$pid"
  done
}

case ${1:-} in
  start)
    (($# == 3)) || { echo "usage: $0 start <name> <folder>" >&2; exit 2; }
    name=$2 folder=$3
    home="$folder/home"
    mkdir -p "$home/.config" "$home/.cache" "$home/.local/share"
    export "$(mark_of "$folder")"
    export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
      XDG_DATA_HOME="$home/.local/share" GSETTINGS_BACKEND=memory
    # A D-Bus session of the display's own is found through the environment
    # only: none is started for the display on the side (autolaunch).
    unset DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
    case $name in
      # Started as openbox, not openbox-session: no autostart.
      openbox) exec openbox --sm-disable ;;
      xfwm4) exec dbus-run-session -- xfwm4 --compositor=off ;;
      fluxbox)
        # Without its tool bar, which would take a strip of the screen; the
        # configuration at the version this fluxbox writes (an older one has
        # it run its updater); the style's wallpaper never set (fbsetbg
        # opens a message window where its setter fails, as on Xvfb); no
        # command run on the root window.
        mkdir -p "$home/.fluxbox"
        printf '%s\n' 'background: unset' >"$home/.fluxbox/overlay"
        printf '%s\n' \
          'session.configVersion: 13' \
          "session.styleOverlay: $home/.fluxbox/overlay" \
          'session.screen0.rootCommand:' \
          'session.screen0.toolbar.visible: false' \
          'session.screen0.slit.autoHide: true' >"$home/.fluxbox/init"
        exec fluxbox -rc "$home/.fluxbox/init" ;;
      metacity) exec dbus-run-session -- metacity --compositor=none --sm-disable ;;
      *) echo "no window manager named $name" >&2; exit 2 ;;
    esac ;;
  end)
    (($# == 2)) || { echo "usage: $0 end <folder>" >&2; exit 2; }
    mark="$(mark_of "$2")"
    pids=($(marked "$mark"))
    ((${#pids[@]})) || exit 0
    kill -TERM "${pids[@]}" 2>/dev/null || true
    for _ in $(seq 30); do
      pids=($(marked "$mark"))
      ((${#pids[@]})) || exit 0
      sleep 0.1
    done
    kill -KILL "${pids[@]}" 2>/dev/null || true ;;
  *) echo "usage: $0 start <name> <folder> | end <folder>" >&2; exit 2 ;;
esac
