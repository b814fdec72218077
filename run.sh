#!/usr/bin/env bash
# Builds the game player (not the tests) and starts it on the demo project,
# in a copy under the build tree so that playing never changes the sources.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
build="$root/build-run"
TESSALY_BUILD_DIR="$build" "$root/scripts/setup.sh" -DTESSALY_TESTS=OFF -- Tessaly_Game
player="$build/apps/game/Tessaly_Game"
project="$build/demo"
rm -rf "$project"
mkdir -p "$project"
if [[ -d "$root/samples/demo" ]]; then
  cp -a "$root/samples/demo/." "$project/"
fi
cd "$project"
exec "$player" "$@"
