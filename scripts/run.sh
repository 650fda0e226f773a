#!/bin/sh
# Builds the game (release preset) and starts it; extra arguments go to the game.
# The build's progress goes to stderr: the standard output is the game's, and
# may be a report.
set -eu
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target rampart >&2
exec build/release/src/rampart "$@"
