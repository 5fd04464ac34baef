#!/usr/bin/env bash
# Installs what building, running and testing the game needs on Debian 12,
# skipping the package manager entirely when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config dpkg-dev python3
  libgtest-dev clang libclang-rt-14-dev
  qt6-base-dev qt6-qpa-plugins libopenal-dev libopenal1
  libgl-dev libx11-dev
  fonts-ipafont-gothic fontconfig
  xvfb xauth xdotool x11-utils imagemagick faketime
  pulseaudio pulseaudio-utils python3-numpy
  dbus at-spi2-core python3-pyatspi
  desktop-file-utils appstream lintian man-db
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
