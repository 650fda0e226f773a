#!/bin/sh
# Builds the release preset with warnings as errors and runs every test.
# Usage: scripts/test.sh [preset]   (release by default; debug and asan also work)
set -eu
cd "$(dirname "$0")/.."
preset="${1:-release}"
cmake --preset "$preset" -DRAMPART_WERROR=ON
cmake --build --preset "$preset"
ctest --preset "$preset" --output-on-failure --timeout 600
