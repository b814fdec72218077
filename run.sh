#!/usr/bin/env bash
# Builds the game player and the demo project (not the tests) and starts the
# player on the demo, in a copy under the build tree so that playing never
# changes what the builder wrote.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
build="$root/build-run"
TESSALY_BUILD_DIR="$build" "$root/scripts/setup.sh" -DTESSALY_TESTS=OFF -- Tessaly_Game demo_project
player="$build/apps/game/Tessaly_Game"
project="$build/demo-play"
rm -rf "$project"
mkdir -p "$project"
cp -a "$build/demo/." "$project/"
cd "$project"
exec "$player" "$@"
