#!/usr/bin/env bash
# Builds the game player and the demo project (not the tests) into build-run/
# and starts the player on the play copy of the demo, build-run/demo-play.
# The play copy is made from the demo as built only when it is missing, so
# saves, rankings, replays, options and the window placement stay from one
# start to the next.
#
# Usage: ./run.sh [player arguments...]
#        ./run.sh --fresh [player arguments...]
#            starts from the demo as built; the old play copy is kept as
#            build-run/demo-play.<date-time>. Refused while a player runs on it.
#        ./run.sh editor
#            builds the editor and the player into build-run/bin and starts
#            the editor on the play copy.
# TESSALY_RUN_DIR names another folder instead of build-run.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
build="${TESSALY_RUN_DIR:-$root/build-run}"
bin="$build/bin"
project="$build/demo-play"
lock="$project/user_data/ゲーム.lock"

fresh=0
editor=0
if (($#)) && [[ "$1" == "--fresh" ]]; then fresh=1; shift; fi
if (($#)) && [[ "$1" == "editor" ]]; then editor=1; shift; fi

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run.sh: no display (DISPLAY is not set): start it from a desktop session" >&2
  exit 1
fi

# The game player holds the lock while it runs on the folder.
player_running() {
  [[ -e "$lock" ]] && ! flock -n "$lock" true
}

if ((fresh)) && [[ -d "$project" ]] && player_running; then
  echo "run.sh: the game is running on $project; close it before --fresh" >&2
  exit 1
fi

targets=(Tessaly_Game demo_project)
if ((editor)); then
  if [[ ! -f "$root/apps/editor/CMakeLists.txt" ]]; then
    echo "run.sh: this tree has no editor program (apps/editor) yet" >&2
    exit 1
  fi
  targets+=(Tessaly)
fi
TESSALY_BUILD_DIR="$build" "$root/scripts/setup.sh" -DTESSALY_TESTS=OFF \
  "-DCMAKE_RUNTIME_OUTPUT_DIRECTORY=$bin" -- "${targets[@]}"

if ((fresh)) && [[ -d "$project" ]]; then
  # Checked again: a player may have started while the build ran.
  if player_running; then
    echo "run.sh: the game is running on $project; close it before --fresh" >&2
    exit 1
  fi
  kept="$project.$(date +%Y%m%d-%H%M%S)"
  mv "$project" "$kept"
  echo "run.sh: the old play copy is kept in $kept"
fi
if [[ ! -d "$project" ]]; then
  # Copied beside the play folder, then put in place whole.
  partial="$project.partial"
  rm -rf "$partial"
  mkdir -p "$partial"
  cp -a "$build/demo/." "$partial/"
  mv "$partial" "$project"
fi

cd "$project"
if ((editor)); then
  exec "$bin/Tessaly" "$@"
fi
exec "$bin/Tessaly_Game" "$@"
