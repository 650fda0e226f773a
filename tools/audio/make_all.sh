#!/bin/sh
# Remakes every sound of the game into assets/sounds/: the effects
# (make_effects.py, WAV), the three battle tracks and the victory, defeat and
# new-wave stingers (composed as MIDI by compose.py, rendered with fluidsynth
# and the General MIDI sound font, then trimmed with sox; the tracks encoded
# as Ogg Vorbis with oggenc, the stingers kept as WAV like the other effects).
# The results are committed; run this again only to change them. The tools
# come from scripts/setup-tools.sh.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../../assets/sounds"
font=${SOUNDFONT:-/usr/share/sounds/sf2/FluidR3_GM.sf2}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 "$here/make_effects.py" "$out"
python3 "$here/compose.py" "$tmp"

render() {
  fluidsynth -ni -q -g 0.5 -r 44100 -F "$tmp/$1.wav" "$font" "$tmp/$1.mid" >/dev/null
}

# The tracks: the synthesiser's silent tail cut, levelled, faded out, and
# encoded at Vorbis quality 2 (about 90 kbit/s: well under 1 MB a minute).
# A fixed stream serial number keeps the files the same from run to run.
mkdir -p "$out/music"
for track in battle1 battle2 battle3; do
  render "$track"
  sox -D "$tmp/$track.wav" "$tmp/$track-cut.wav" reverse silence 1 0.05 -70d reverse norm -1
  sox -D "$tmp/$track-cut.wav" "$tmp/$track-faded.wav" fade t 0 -0 1.5
  oggenc -Q -q 2 --serial 1 -t "$track" -o "$out/music/$track.ogg" "$tmp/$track-faded.wav"
done

# The stingers: cut to their length (seconds) with a fade over the last part.
stinger() {
  render "$1"
  sox -D "$tmp/$1.wav" -r 22050 -c 1 -b 16 "$out/$1.wav" trim 0 "$2" norm -1.5 fade t 0.003 -0 "$3"
}
stinger victory 4.5 1.5
stinger lose 5 1.8
stinger new_wave 3.8 1.2
