#!/bin/sh
# Installs every Debian package the game, its tests, its benchmarks, its fuzz
# targets and the include check need (clang; libclang-rt-14-dev holds libFuzzer
# and clang's sanitizer runtimes; python3 runs scripts/check-layers.py).
# Safe to run again: apt-get skips what is already installed.
set -eu

PACKAGES="build-essential cmake ninja-build pkg-config git \
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libepoxy-dev libgles-dev libegl-dev \
  libglm-dev libbullet-dev nlohmann-json3-dev libstb-dev libtinygltf-dev libsqlite3-dev \
  libssl-dev libcurl4-openssl-dev libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev \
  libboost-graph-dev \
  fonts-dejavu-core libgl1-mesa-dri libegl-mesa0 xvfb xauth openssl sox clang-format \
  clang libclang-rt-14-dev python3"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -z "$missing" ]; then
  echo "setup: all packages present"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
else
  SUDO="sudo"
fi

echo "setup: installing$missing"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
# shellcheck disable=SC2086
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
