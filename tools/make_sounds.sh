#!/bin/sh
# Makes the game's first sound effects and music loop with sox. The results
# are committed under assets/sounds/; run this again only to change them.
# Mono, 22050 Hz, 16 bit: small files that still sound clean.
set -eu
out="$(dirname "$0")/../assets/sounds"
mkdir -p "$out"
fmt="-r 22050 -c 1 -b 16"

# A shot: a short noise burst with a falling tone under it.
sox -n $fmt "$out/shot.wav" synth 0.18 noise synth 0.18 sine mix 900-120 \
    fade q 0.002 0.18 0.15 gain -4
# A hit: a dull thump.
sox -n $fmt "$out/hit.wav" synth 0.22 sine 160-50 synth 0.22 brownnoise mix \
    fade q 0.001 0.22 0.2 gain -3
# Building: two rising notes.
sox -n $fmt "$out/build.wav" synth 0.12 square 440 fade q 0.005 0.12 0.04 : \
    synth 0.2 square 660 fade q 0.005 0.2 0.12 gain -14
# A click for buttons.
sox -n $fmt "$out/click.wav" synth 0.03 sine 1800 fade q 0.001 0.03 0.025 gain -6
# A music loop of a few seconds: a slow bass line with its octave.
sox -n $fmt "$out/music_loop.wav" \
    synth 1 sine 110 sine 220 : synth 1 sine 98 sine 196 : \
    synth 1 sine 87.3 sine 174.6 : synth 1 sine 98 sine 196 \
    gain -12 fade t 0.01 0 0.05
