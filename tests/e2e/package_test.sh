#!/usr/bin/env bash
# The Debian package end to end. It is built from a tree configured for
# /usr/local, as a newcomer's tree would be, and must still be right for /usr;
# lintian must find nothing to warn about. Installed with apt, the game is
# started from an empty folder and as its menu entry says, then removed
# without a trace. The same tree installed with cmake --install and moved
# elsewhere as a whole must still find its pictures and sounds. Installing and
# removing need root: another user's test does them through sudo, as
# install-deps.sh does, when sudo asks no password, and is skipped otherwise
# (it fails instead with TRINERO_NO_SKIP=1, as the test command sets).
#   package_test.sh [BUILD FOLDER] [SCREENSHOT]
set -euo pipefail
src=$(realpath "$(dirname "$0")/../..")
build=$(realpath -m "${1:-$src/build/package}")
shot=${2:+$(realpath -m "$2")}
app_id=io.github.trinero.Trinero
program=/usr/games/trinero
data=/usr/share/games/trinero
fail() { echo "FAIL: $*" >&2; exit 1; }

as_root=()
installer="as root"
if [ "$(id -u)" != 0 ]; then
  if ! command -v sudo >/dev/null; then
    denied="sudo is not installed"
  elif denied=$(sudo -n true 2>&1); then
    as_root=(sudo -n)
    installer="through sudo by $(id -un)"
  fi
  if [ ${#as_root[@]} = 0 ]; then
    reason="root, or sudo without a password, to install the package"
    reason+=" ($(id -un): ${denied:-sudo -n true failed})"
    if [ "${TRINERO_NO_SKIP:-}" = 1 ]; then
      fail "needs $reason, and TRINERO_NO_SKIP=1 allows no skip:" \
        "run the tests as root, or as a user whose sudo asks no password"
    fi
    echo "SKIP: needs $reason"
    exit 77
  fi
fi
if dpkg -s trinero >/dev/null 2>&1; then
  fail "a trinero package is installed already; not touching it"
fi
# The window's play learns the geometry and the known deal from the facts program
# of a test build, which ctest names.
[ -x "${TRINERO_FACTS:-}" ] || fail "TRINERO_FACTS names no facts program: run the test" \
  "with ctest, or name a test build's, e.g. TRINERO_FACTS=build/sanitize/tests/support/trinero_facts"
TRINERO_FACTS=$(realpath "$TRINERO_FACTS")
export TRINERO_FACTS

work=$(mktemp -d)
installed=""
cleanup() {
  [ -n "$installed" ] && "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get purge -y -q trinero >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
# The package's own checks run every part: a play that cannot run fails here.
e2e() { bash "$src/tests/e2e/e2e_window.sh" "$@" || fail "the window's play ended with $?"; }

. "$src/scripts/source-date-epoch.sh" "$src"

# Configured for /usr/local: the package installs under /usr all the same.
(cd "$src" && cmake --preset package -B "$build" -DCMAKE_INSTALL_PREFIX=/usr/local)
cmake --build "$build" -j2
rm -f "$build"/trinero_*.deb
(cd "$build" && cpack -G DEB)
debs=("$build"/trinero_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made ${#debs[@]} packages"
deb=${debs[0]}

# Debian's own checker, info and pedantic tags shown: no error, no warning, no
# pedantic note, and no hardening note of any level. Its temporary files go to
# the test's folder, as it leaves some behind.
lintian_status=0
TMPDIR=$work lintian --display-info --pedantic --fail-on error,warning,pedantic "$deb" \
  >"$work/lintian.txt" 2>&1 || lintian_status=$?
echo "lintian says (exit $lintian_status):"
cat "$work/lintian.txt"
[ "$lintian_status" = 0 ] || fail "lintian failed"
if grep -E '^[EWP]: |hardening-' "$work/lintian.txt"; then fail "lintian found the above"; fi

# Moved as a whole after cmake --install, the program still finds its data
# (the package is not installed yet, so nothing can come from /usr).
cmake --install "$build" --prefix "$work/first"
exec_line=$(sed -n 's/^Exec=//p' "$work/first/share/applications/$app_id.desktop")
[ "$exec_line" = "$work/first/games/trinero" ] || fail "cmake --install menu entry: Exec=$exec_line"
mv "$work/first" "$work/moved"
mkdir "$work/empty"
e2e --date "$work/moved/share/games/trinero/date" "$work/empty" "$work/moved/games/trinero"

# A Wayland desktop gets Qt's Wayland plugin with the game: apt installs what
# a package recommends.
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ ", $recommends," == *", qt6-wayland,"* ]] || fail "Recommends: $recommends (no qt6-wayland)"

installed=yes
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb"
mapfile -t files < <(dpkg -L trinero)

desktop=/usr/share/applications/$app_id.desktop
desktop-file-validate "$desktop"
appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml"
for size in 32x32 48x48 64x64 128x128 256x256; do
  [ -f "/usr/share/icons/hicolor/$size/apps/$app_id.png" ] || fail "no $size icon"
done
[ -f "/usr/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no scalable icon"
[ "$(man -w 6 trinero)" = /usr/share/man/man6/trinero.6.gz ] || fail "no manual page in section 6"
[ -x "$program" ] && [ -d "$data/date" ] || fail "not in Debian's places for games"

# Started by its full path from an empty folder: the installed pictures.
e2e ${shot:+--shot "$shot"} --date "$data/date" "$work/empty" "$program"

# On a Wayland desktop with no X11, from an empty folder.
bash "$src/tests/e2e/e2e_wayland.sh" "$program" || fail "the Wayland start ended with $?"

# Started as the menu would: its Exec=, in its Path= if it has one, else in
# the folder the launcher happens to be in: a home folder that holds a date/
# of its own with nothing of the game's in it.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ "$exec_line" = "$program" ] || fail "menu entry Exec=$exec_line"
path=$(sed -n 's/^Path=//p' "$desktop")
if [ -z "$path" ]; then
  path=$work/home
  mkdir -p "$path/date"
  echo "dentist 14:00" >"$path/date/notes.txt"
fi
read -r -a command <<<"$exec_line"
e2e --date "$data/date" "$path" "${command[@]}"

"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q trinero
installed=""
dpkg -s trinero >/dev/null 2>&1 && fail "the package is still installed"
for f in "${files[@]}"; do
  if [ -f "$f" ] || [ -L "$f" ]; then fail "left behind: $f"; fi
done
[ ! -e "$data" ] || fail "left behind: $data"
echo "package: lintian clean; installed $installer; started from an empty folder, on Wayland" \
  "and from its menu entry; moved install works; removed without a trace"
