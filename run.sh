#!/usr/bin/env bash
# Builds everything and starts the game player on the bundled demo project.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/setup.sh"
player="$root/build/apps/game/Tessaly_Game"
if [[ ! -x "$player" ]]; then
  echo "The game player is not built yet: the libraries and tests are ready in build/."
  exit 0
fi
cd "$root/samples/demo"
exec "$player" "$@"
