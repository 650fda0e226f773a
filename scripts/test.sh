#!/bin/sh
# Builds the release preset with warnings as errors and runs every test.
# Usage: scripts/test.sh [preset]   (release by default; debug, clang and asan also work)
# Runs as many tests at once as there are cores, or CTEST_PARALLEL_LEVEL; the
# presets' fixed 6 serves ctest by hand, as a preset cannot ask for the core count.
set -eu
cd "$(dirname "$0")/.."
preset="${1:-release}"
cmake --preset "$preset" -DRAMPART_WERROR=ON
cmake --build --preset "$preset"
ctest --preset "$preset" --output-on-failure --timeout 600 -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}"
