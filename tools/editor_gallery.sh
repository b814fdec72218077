#!/usr/bin/env bash
# Starts the editor under Xvfb on a fresh copy of the demo project with one of
# its stages open and saves a screenshot of every window, sheet page and
# dialog it opens into the output folder (NN_name.png), with
# contact_sheet.png showing them all in a grid with captions.
# Usage: tools/editor_gallery.sh [build folder] [output folder] [stage file]
# The build folder is build/ when it holds a build, else the one ./run.sh
# makes (build-run/, or TESSALY_RUN_DIR). The copy of the demo is
# <build folder>/editor-gallery, made again at each run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if (($#)) && [[ -n "$1" ]]; then
  build="$1"
elif [[ -f build/CMakeCache.txt ]]; then
  build=build
elif [[ -f "${TESSALY_RUN_DIR:-$root/build-run}/CMakeCache.txt" ]]; then
  build="${TESSALY_RUN_DIR:-$root/build-run}"
else
  echo "editor_gallery.sh: no build folder: run ./run.sh (or scripts/setup.sh) first, or name one" >&2
  exit 1
fi
out=${2:-editor_gallery}
stage=${3:-data\\brek\\world1-1.brek_921}
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  echo "editor_gallery.sh: $build holds no build: run ./run.sh (or scripts/setup.sh) first" >&2
  exit 1
fi
build="$(cd "$build" && pwd)"
project="$build/editor-gallery"

# An editor or player still working in the copy keeps it: it is not made
# again under their feet.
if [[ -d "$project" ]]; then
  here="$(realpath "$project")"
  for proc in /proc/[0-9]*; do
    folder="$(readlink "$proc/cwd" 2>/dev/null || true)"
    [[ "$folder" == "$here" || "$folder" == "$here"/* ]] || continue
    exe="$(readlink "$proc/exe" 2>/dev/null || true)"
    exe="${exe% (deleted)}"
    case "${exe##*/}" in
      Tessaly | Tessaly_Game | editor_gallery)
        echo "editor_gallery.sh: ${exe##*/} (pid ${proc#/proc/}) runs in $project: close it first" >&2
        exit 1
        ;;
    esac
  done
fi

echo "editor_gallery.sh: building the gallery in $build"
cmake --build "$build" -j3 --target editor_gallery demo_project
# ./run.sh puts its programs into bin/; a build of its own keeps them by
# their folders.
program="$build/bin/editor_gallery"
[[ -x "$program" ]] || program="$build/tools/editor_gallery/editor_gallery"
if [[ ! -x "$program" ]]; then
  echo "editor_gallery.sh: the gallery program is neither in $build/bin nor in $build/tools/editor_gallery" >&2
  exit 1
fi
rm -rf "$project"
mkdir -p "$project"
cp -a "$build/demo/." "$project/"
case "$out" in /*) ;; *) out="$(pwd)/$out" ;; esac
unset QT_QPA_PLATFORM
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$project" "$stage" "$out"
