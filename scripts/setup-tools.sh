#!/bin/sh
# Installs the Debian packages needed only to remake assets, not to build or
# test the game: Blender (models, tools/models/), python3-numpy (its glTF
# exporter needs it), and for the sounds (tools/audio/make_all.sh) sox with
# its WAV and Ogg formats, fluidsynth with the General MIDI sound font (the
# music and stingers) and vorbis-tools (oggenc, the music's encoder).
# Safe to run again: apt-get skips what is already installed.
set -eu

PACKAGES="blender python3-numpy sox libsox-fmt-base fluidsynth fluid-soundfont-gm vorbis-tools"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -z "$missing" ]; then
  echo "setup-tools: all packages present"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
else
  SUDO="sudo"
fi

echo "setup-tools: installing$missing"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
# shellcheck disable=SC2086
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
