#!/usr/bin/env bash
# The Debian package end to end: build it, install it with apt, start the
# installed game exactly as its menu entry says, remove it, and check that
# nothing of it is left behind.
#   package_test.sh [BUILD FOLDER] [SCREENSHOT]
set -euo pipefail
src=$(realpath "$(dirname "$0")/..")
build=$(realpath -m "${1:-$src/build/package}")
shot=${2:+$(realpath -m "$2")}
app_id=io.github.trinero.Trinero
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "$(id -u)" != 0 ]; then
  echo "package test: skipped, installing a package needs root"
  exit 77
fi
if dpkg -s trinero >/dev/null 2>&1; then
  fail "a trinero package is installed already; not touching it"
fi

cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTRINERO_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr
cmake --build "$build" -j2
rm -f "$build"/trinero_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/trinero_*.deb)

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q "$deb"
trap 'apt-get purge -y -q trinero >/dev/null 2>&1 || true' EXIT
mapfile -t files < <(dpkg -L trinero)

desktop=/usr/share/applications/$app_id.desktop
desktop-file-validate "$desktop"
appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml"
for size in 32x32 48x48 64x64 128x128 256x256; do
  [ -f "/usr/share/icons/hicolor/$size/apps/$app_id.png" ] || fail "no $size icon"
done
[ -f "/usr/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no scalable icon"

# Started as the menu would: its Exec= in its Path=.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
path=$(sed -n 's/^Path=//p' "$desktop")
[ -d "$path/date" ] || fail "Path=$path does not hold date/"
read -r -a command <<<"$exec_line"
bash "$src/tests/e2e_window.sh" ${shot:+--shot "$shot"} "$path" "${command[@]}"

apt-get purge -y -q trinero
trap - EXIT
dpkg -s trinero >/dev/null 2>&1 && fail "the package is still installed"
for f in "${files[@]}"; do
  if [ -f "$f" ] || [ -L "$f" ]; then fail "left behind: $f"; fi
done
[ ! -e /usr/share/trinero ] || fail "left behind: /usr/share/trinero"
echo "package: installed, started from its menu entry, removed without a trace"
