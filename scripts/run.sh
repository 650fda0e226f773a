#!/bin/sh
# Builds the game (release preset) and starts it; extra arguments go to the game.
set -eu
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target rampart
if [ "$#" -eq 0 ]; then
  set -- --headless --scene Sandbox --seconds 10
fi
exec build/release/src/rampart "$@"
