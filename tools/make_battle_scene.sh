#!/bin/sh
# Writes assets/scenes/BattleDemo.json: a battlefield crowded like a late wave
# (500 creeps and 100 towers, each a small hierarchy of meshes) for
# screenshots, golden images and the renderer benchmark's look. Creeps are
# red, towers coloured by kind. Needs only awk; run it again to change the scene.
set -eu
out="$(dirname "$0")/../assets/scenes/BattleDemo.json"
awk -v creeps=500 -v towers=100 'BEGIN {
  print "// Made by tools/make_battle_scene.sh: 500 creeps and 100 towers on a serpentine path."
  print "{ \"name\": \"BattleDemo\", \"objects\": ["
  print "  { \"name\": \"Main Camera\", \"tag\": \"MainCamera\", \"position\": [0, 34, -40], \"rotation\": [42, 0, 0],"
  print "    \"components\": [ { \"class\": \"Camera\", \"fieldOfView\": 50, \"farClipPlane\": 300, \"backgroundColor\": [0.62, 0.75, 0.88, 1] } ] },"
  print "  { \"name\": \"Sun\", \"rotation\": [55, -35, 0], \"components\": [ { \"class\": \"Light\" } ] },"
  print "  { \"name\": \"Environment\", \"components\": [ { \"class\": \"RenderSettings\", \"fogColor\": [0.62, 0.75, 0.88, 1], \"fogStart\": 50, \"fogEnd\": 160, \"shadowDistance\": 45 } ] },"
  print "  { \"name\": \"Ground\", \"scale\": [7, 1, 7], \"components\": [ { \"class\": \"MeshRenderer\", \"mesh\": \"Plane\", \"castShadows\": false,"
  print "    \"material\": { \"_Color\": [0.5, 0.66, 0.4, 1], \"_MainTex\": \"builtin/grid\", \"mainTextureScale\": [35, 35] } } ] },"
  # The path: four rows across the field joined at alternate ends.
  rows = 4
  for (r = 0; r < rows; r++) {
    z = -15 + r * 10
    printf "  { \"name\": \"Path %d\", \"position\": [0, 0.02, %g], \"scale\": [56, 0.04, 3.2], \"components\": [ { \"class\": \"MeshRenderer\", \"mesh\": \"Cube\", \"castShadows\": false, \"material\": { \"_Color\": [0.78, 0.68, 0.5, 1] } } ] },\n", r, z
  }
  # Creeps: two lanes per row.
  lanes = rows * 2
  n = 0
  for (r = 0; r < rows; r++) {
    for (lane = 0; lane < 2; lane++) {
      # Spread the remainder over the first lanes so the total is exact.
      perLane = int(creeps / lanes) + ((r * 2 + lane) < creeps % lanes ? 1 : 0)
      for (i = 0; i < perLane; i++) {
        x = -26 + i * (52 / perLane) + lane * 0.4
        z = -15 + r * 10 + (lane - 0.5) * 1.4
        yaw = (r % 2 == 0) ? 90 : -90
        shade = 0.75 + 0.2 * ((n * 37) % 10) / 10
        printf "  { \"name\": \"Creep %d\", \"position\": [%.3f, 0, %.3f], \"rotation\": [0, %d, 0], \"children\": [\n", n, x, z, yaw
        printf "    { \"name\": \"Body\", \"position\": [0, 0.45, 0], \"scale\": [0.5, 0.3, 0.5], \"components\": [ { \"class\": \"MeshRenderer\", \"mesh\": \"Capsule\", \"material\": { \"_Color\": [%.2f, 0.18, 0.15, 1] } } ] },\n", shade
        printf "    { \"name\": \"Head\", \"position\": [0, 0.85, 0.05], \"scale\": [0.32, 0.32, 0.32], \"components\": [ { \"class\": \"MeshRenderer\", \"mesh\": \"Sphere\", \"material\": { \"_Color\": [0.95, 0.8, 0.65, 1] } } ] },\n"
        printf "    { \"name\": \"Pack\", \"position\": [0, 0.55, -0.22], \"scale\": [0.3, 0.3, 0.16], \"components\": [ { \"class\": \"MeshRenderer\", \"mesh\": \"Cube\", \"material\": { \"_Color\": [0.35, 0.2, 0.12, 1] } } ] }\n"
        printf "  ] },\n"
        n++
      }
    }
  }
  # Towers: five rows beside and between the path rows, coloured by kind.
  split("0.2 0.45 0.9|0.2 0.7 0.3|0.6 0.3 0.8|0.95 0.6 0.15", kinds, "|")
  perRow = towers / 5
  for (t = 0; t < towers; t++) {
    row = int(t / perRow); i = t % perRow
    x = -25.5 + i * (51 / (perRow - 1))
    z = -20 + row * 10
    k = (t * 7) % 4 + 1
    split(kinds[k], c, " ")
    turn = (t * 53) % 360
    printf "  { \"name\": \"Tower %d\", \"position\": [%.3f, 0, %.3f], \"children\": [\n", t, x, z
    printf "    { \"name\": \"Base\", \"position\": [0, 0.25, 0], \"scale\": [1.5, 0.25, 1.5], \"components\": [ { \"class\": \"MeshRenderer\", \"mesh\": \"Cylinder\", \"material\": { \"_Color\": [0.55, 0.55, 0.58, 1] } } ] },\n"
    printf "    { \"name\": \"Turret\", \"position\": [0, 0.9, 0], \"rotation\": [0, %d, 0], \"children\": [\n", turn
    printf "      { \"name\": \"Head\", \"scale\": [0.9, 0.7, 0.9], \"components\": [ { \"class\": \"MeshRenderer\", \"mesh\": \"Cube\", \"material\": { \"_Color\": [%s, %s, %s, 1] } } ] },\n", c[1], c[2], c[3]
    printf "      { \"name\": \"Barrel\", \"position\": [0, 0.1, 0.7], \"rotation\": [90, 0, 0], \"scale\": [0.18, 0.45, 0.18], \"components\": [ { \"class\": \"MeshRenderer\", \"mesh\": \"Cylinder\", \"material\": { \"_Color\": [0.25, 0.25, 0.28, 1] } } ] }\n"
    printf "    ] }\n  ] },\n"
  }
  # A few beams and sparks, so effects show in the crowd.
  for (b = 0; b < 6; b++) {
    tx = -25.5 + (b * 3 + 2) * (51 / (perRow - 1)); tz = -10
    printf "  { \"name\": \"Beam %d\", \"components\": [ { \"class\": \"LineRenderer\", \"positions\": [[%.2f, 1.0, %.2f], [%.2f, 0.6, %.2f]], \"startWidth\": 0.25, \"endWidth\": 0.15,\n", b, tx, tz, tx + 1.5, tz - 4.3
    printf "    \"material\": { \"shader\": \"Additive\", \"_TintColor\": [0.4, 0.9, 1, 1], \"_MainTex\": \"builtin/beam\" } } ] },\n"
  }
  print "  { \"name\": \"Sparks\", \"position\": [2, 0.8, -5], \"rotation\": [-90, 0, 0], \"components\": [ { \"class\": \"ParticleSystem\", \"emissionRate\": 40, \"startSpeed\": 4, \"startLifetime\": 0.8, \"gravityModifier\": 0.6, \"startSize\": 0.35, \"shapeAngle\": 35, \"startColor\": [1, 0.7, 0.3, 1] } ] }"
  print "] }"
}' > "$out"
echo "wrote $out"
