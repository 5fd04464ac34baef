#!/usr/bin/env bash
# Installs what the game needs on Debian 12 or 13, skipping the package manager
# entirely when everything is already there:
#   install-deps.sh run    building and running the game (scripts/run.sh)
#   install-deps.sh test   that and every test, the Debian package and the
#                          benchmarks (scripts/test.sh; the default)
# It never stops to ask: apt-get runs with debconf's noninteractive frontend, through
# sudo too. apt-get's own output goes to build/logs/packages.log; the terminal gets a
# line when it starts and one when it ends, and the log's end when it fails. When
# another program holds the package manager's lock, it waits for it.
set -euo pipefail
cd "$(dirname "$0")/.."

# Names both releases know: libclang-rt-dev is the runtime (libFuzzer's among it) of
# the release's own clang.
run_packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-wayland qt6-tools-dev qt6-l10n-tools
  libopenal-dev libopenal1 libpulse-dev
  libgl-dev libx11-dev libxcb1-dev
  fonts-ipafont-gothic fontconfig
)
test_packages=(
  dpkg-dev file python3
  libgtest-dev clang libclang-rt-dev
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

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || {
    echo "packages: ${missing[*]} missing; install them as root, or install sudo" >&2
    exit 1
  }
  # sudo passes on only what it is handed: the frontend goes with the command.
  as_root=(sudo)
  sudo -n true 2>/dev/null || echo "packages: apt-get needs root; sudo asks for your password"
  sudo -v
fi
apt_get=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600
  -q -y)

mkdir -p build/logs
log=build/logs/packages.log
started=$SECONDS
echo "packages: ${#missing[@]} to install, and what they need (log: $log)"
if ! { "${apt_get[@]}" update && "${apt_get[@]}" install --no-install-recommends "${missing[@]}"; } \
  >"$log" 2>&1 </dev/null; then
  tail -n 20 "$log" >&2
  echo "packages: apt-get failed; its whole output is in $log" >&2
  exit 1
fi
took=$((SECONDS - started))
echo "packages: ${#missing[@]} installed in $((took / 60)) min $((took % 60)) s"
