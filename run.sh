#!/usr/bin/env bash
# Builds the editor, the game player and the demo project (not the tests)
# into build-run/ and starts the editor on the play copy of the demo,
# build-run/demo-play; with "game", the player alone is built and started
# there. The play copy is made from the demo as built only when it is
# missing, so stages, saves, rankings, replays, options and the window
# placement stay from one start to the next. The editor's test play runs the
# Tessaly_Game built beside it in build-run/bin.
#
# Usage: ./run.sh [editor arguments...]
#        ./run.sh game [player arguments...]
#        ./run.sh --fresh [game] [arguments...]
#            starts from the demo as built; the old play copy is kept as
#            build-run/demo-play.<date-time>. Refused while the game or an
#            editor runs on it.
#        ("editor" is accepted in place of no program word.)
# TESSALY_RUN_DIR names another folder instead of build-run.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
build="${TESSALY_RUN_DIR:-$root/build-run}"
bin="$build/bin"
project="$build/demo-play"
game_lock="$project/user_data/ゲーム.lock"

fresh=0
game=0
if (($#)) && [[ "$1" == "--fresh" ]]; then fresh=1; shift; fi
if (($#)) && [[ "$1" == "game" ]]; then
  game=1; shift
elif (($#)) && [[ "$1" == "editor" ]]; then
  shift
fi
if ((!fresh)) && (($#)) && [[ "$1" == "--fresh" ]]; then fresh=1; shift; fi

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run.sh: no display (DISPLAY is not set): start it from a desktop session" >&2
  exit 1
fi

# The folder a process works in, or nothing when it cannot be read.
process_folder() { readlink "/proc/$1/cwd" 2>/dev/null || true; }

# Names what runs on the play copy, or nothing: the game player holds its
# lock in the folder while it runs, and every editor or player of ours
# working in the folder is found by its process.
running_on_copy() {
  if [[ -e "$game_lock" ]] && ! flock -n "$game_lock" true; then
    echo "the game"
    return
  fi
  local here
  here="$(realpath "$project")"
  local proc exe folder
  for proc in /proc/[0-9]*; do
    exe="$(readlink "$proc/exe" 2>/dev/null || true)"
    # A program built again while it runs shows its old file as deleted.
    exe="${exe% (deleted)}"
    folder="$(process_folder "${proc#/proc/}")"
    [[ "$folder" == "$here" || "$folder" == "$here"/* ]] || continue
    case "${exe##*/}" in
      Tessaly) echo "an editor (pid ${proc#/proc/})"; return ;;
      Tessaly_Game) echo "the game (pid ${proc#/proc/})"; return ;;
    esac
  done
}

refuse_if_running() {
  [[ -d "$project" ]] || return 0
  local what
  what="$(running_on_copy)"
  if [[ -n "$what" ]]; then
    echo "run.sh: $what runs on $project; close it before --fresh" >&2
    exit 1
  fi
}

if ((fresh)); then refuse_if_running; fi

targets=(Tessaly_Game demo_project)
if ((!game)); then
  if [[ ! -f "$root/apps/editor/CMakeLists.txt" ]]; then
    echo "run.sh: this tree has no editor program (apps/editor) yet" >&2
    exit 1
  fi
  targets+=(Tessaly)
fi
TESSALY_BUILD_DIR="$build" "$root/scripts/setup.sh" -DTESSALY_TESTS=OFF \
  "-DCMAKE_RUNTIME_OUTPUT_DIRECTORY=$bin" -- "${targets[@]}"

if ((fresh)) && [[ -d "$project" ]]; then
  # Checked again: a program may have started while the build ran.
  refuse_if_running
  kept="$project.$(date +%Y%m%d-%H%M%S)"
  # Two in one second: the later copy gets a number, never goes inside.
  n=2
  while [[ -e "$kept" ]]; do kept="$project.$(date +%Y%m%d-%H%M%S)-$n"; n=$((n + 1)); done
  mv -T "$project" "$kept"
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
if ((game)); then
  exec "$bin/Tessaly_Game" "$@"
fi
exec "$bin/Tessaly" "$@"
