#!/usr/bin/env bash
# Installs what the game needs on Debian 12, skipping the package manager
# entirely when everything is already there:
#   install-deps.sh run    building and running the game (scripts/run.sh)
#   install-deps.sh test   that and every test, the Debian package and the
#                          benchmarks (scripts/test.sh; the default)
# When another program holds the package manager's lock, it waits for it.
set -euo pipefail

run_packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-wayland qt6-tools-dev qt6-l10n-tools
  libopenal-dev libopenal1 libpulse-dev
  libgl-dev libx11-dev libxcb1-dev
  fonts-ipafont-gothic fontconfig
)
test_packages=(
  dpkg-dev file python3
  libgtest-dev clang libclang-rt-14-dev
  xvfb xauth xdotool x11-utils imagemagick faketime
  pulseaudio pulseaudio-utils python3-numpy
  pipewire pipewire-pulse wireplumber pipewire-bin
  dbus at-spi2-core python3-pyatspi
  orca speech-dispatcher espeak-ng openbox weston
  libglib2.0-bin dconf-gsettings-backend dconf-service locales
  desktop-file-utils appstream lintian man-db
)

case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
wait_for_lock=(-o DPkg::Lock::Timeout=600)
$sudo apt-get "${wait_for_lock[@]}" update -q
$sudo apt-get "${wait_for_lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
