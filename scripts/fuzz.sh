#!/bin/sh
# Builds the fuzz targets (in the asan preset's build, which compiles for
# libFuzzer's coverage) and runs each for the given seconds (60 by default)
# under AddressSanitizer and UBSan.
# Usage: scripts/fuzz.sh [seconds]
#
# Seeds come from the files the readers read for real (assets/,
# docs/scenarios/, tests/data/) and the inputs kept in tests/data/fuzz/;
# they are linked, not copied, into build/fuzz/seeds/. What a run learns
# stays in build/fuzz/corpus/ for the next run. A crash leaves its input in
# build/fuzz/crashes/; keep it as a regression case in tests/data/fuzz/TARGET/
# once it is fixed (the unit tests replay that folder).
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"
jobs="${FUZZ_BUILD_JOBS:-$(nproc)}"

cmake --preset asan
cmake --build --preset fuzz -j "$jobs"

bin=build/asan/fuzz
out=build/fuzz
root="$(pwd)"

# seeds TARGET FILE...: links each file into the target's seed folder.
seeds() {
  target="$1"
  shift
  rm -rf "$out/seeds/$target"
  mkdir -p "$out/seeds/$target" "$out/corpus/$target" "$out/crashes/$target"
  n=0
  for file in "$@"; do
    [ -f "$file" ] || continue
    n=$((n + 1))
    ln -s "$root/$file" "$out/seeds/$target/$n-$(basename "$file")"
  done
}

seeds scenario docs/scenarios/*.json tests/data/fuzz/scenario/*
seeds scene $(git ls-files 'assets/*.json' 'tests/data/assets/*.json') tests/data/fuzz/scene/*
seeds data assets/levels.json assets/catalogue.json assets/toolkit/simulator.json \
  tests/data/fuzz/data/*
seeds gltf tests/data/assets/models/* assets/models/towers/GunJet1.glb assets/models/creeps/Runner.glb \
  tests/data/fuzz/gltf/*

# The asan test preset's sanitizer options: a finding aborts, so that it
# cannot pass for an ordinary exit code (the files cannot hold comments).
export ASAN_OPTIONS="include=$root/scripts/sanitizers/asan.options"
export UBSAN_OPTIONS="include=$root/scripts/sanitizers/ubsan.options"
status=0
for target in scenario scene data gltf; do
  echo "fuzz: $target for ${seconds} s"
  # Inputs up to 64 KiB: the readers' limits (nesting, list lengths) are
  # reached well below that (longer seeds are cut to it).
  if ! "$bin/fuzz_$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
      -dict=fuzz/json.dict \
      -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$out/crashes/$target/" \
      "$out/corpus/$target" "$out/seeds/$target" > "$out/$target.log" 2>&1; then
    echo "fuzz: $target FAILED; the input is in $out/crashes/$target/, the log in $out/$target.log"
    tail -n 40 "$out/$target.log"
    status=1
  else
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$out/$target.log" \
      | sed "s/^/fuzz: $target /"
  fi
done
[ "$status" -eq 0 ] && echo "fuzz: every target ran clean"
exit "$status"
