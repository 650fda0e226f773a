#!/bin/sh
# Builds the game (release preset) and starts it; extra arguments go to the game.
set -eu
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target rampart
exec build/release/src/rampart "$@"
