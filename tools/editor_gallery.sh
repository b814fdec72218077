#!/bin/sh
# Starts the editor under Xvfb on a fresh copy of the demo project with one of
# its stages open and saves a screenshot of every window, sheet page and
# dialog it opens into the output folder (NN_name.png), with
# contact_sheet.png showing them all in a grid with captions.
# Usage: tools/editor_gallery.sh [build folder] [output folder] [stage file]
set -e
build=${1:-build}
out=${2:-editor_gallery}
stage=${3:-data\\brek\\world1-1.brek_921}
cmake --build "$build" -j3 --target editor_gallery demo_project
project="$build/editor-gallery"
rm -rf "$project"
mkdir -p "$project"
cp -a "$build/demo/." "$project/"
case "$out" in /*) ;; *) out="$(pwd)/$out" ;; esac
unset QT_QPA_PLATFORM
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tools/editor_gallery/editor_gallery" \
  "$project" "$stage" "$out"
