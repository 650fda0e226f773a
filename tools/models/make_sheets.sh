#!/bin/sh
# Renders the contact sheets under docs/models/ from the committed .glb files.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
m="$repo/assets/models"
out="$repo/docs/models"
mkdir -p "$out"
sheet() {
  blender --background --factory-startup --python "$here/render_sheet.py" \
    -- "$@" > "$out/.render.log" 2>&1 || { cat "$out/.render.log"; exit 1; }
  rm -f "$out/.render.log"
}
towers=""
for t in 1 2 3 4; do
  for k in GunJet Slow Cannon Laser Bomb Sunray Beam; do
    towers="$towers $m/towers/$k$t.glb"
  done
done
# shellcheck disable=SC2086
sheet "$out/towers.png" 7 1.6 --rowgap 1.75 $towers
if [ -d "$m/creeps" ]; then
  # shellcheck disable=SC2046
  sheet "$out/creeps.png" 5 1.7 --rowgap 1.9 $(ls "$m"/creeps/*.glb)
fi
if [ -d "$m/props" ]; then
  # shellcheck disable=SC2046
  sheet "$out/props.png" 5 3.0 --rowgap 1.5 $(ls "$m"/props/*.glb)
fi
if [ -d "$m/fx" ]; then
  # shellcheck disable=SC2046
  sheet "$out/fx.png" 4 0.8 $(ls "$m"/fx/*.glb)
fi
