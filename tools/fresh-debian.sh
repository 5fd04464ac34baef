#!/usr/bin/env bash
# fresh-debian.sh: the README's two commands tried as a new player tries them, on a
# fresh minimal Debian (debootstrap's minbase with sudo and git) made for the purpose:
# a user `player` whose sudo asks no password, a writable tmpfs on /dev/shm, a fresh
# clone of one commit, and `bash scripts/run.sh` or `bash scripts/test.sh` run there
# as `player` or as root, through `su -`, as a login would.
#
#   tools/fresh-debian.sh [options] run|test|shell|-- COMMAND...
#     --release bookworm|trixie  the Debian release (bookworm, Debian 12, by default)
#     --as player|root           who runs the command (player by default)
#     --commit REV               the commit cloned (this checkout's HEAD by default)
#     --roots DIR                where the roots are made (/var/tmp/trinero-roots)
#     --mirror URL               the Debian mirror (http://deb.debian.org/debian)
#     --debs DIR                 keep the packages apt-get downloads in DIR/RELEASE,
#                                for the next root (the timings then leave them out)
#     --keep                     keep the root afterwards, to try more in it
#     --again                    in the root kept from before, packages and builds as
#                                they are, the clone brought to the commit
#
# `run` passes when the game is built and, with no display in the root, says so; `test`
# when scripts/test.sh passes; `shell` opens a login shell in the clone; `-- COMMAND`
# runs COMMAND there. Needs root: it runs debootstrap, chroot and mounts, all in a
# mount and process namespace of its own, so that whatever is mounted or still runs in
# the root goes when it ends. The release's bare root is made once and kept as
# DIR/RELEASE-base; each try copies it. The whole output is also written to
# DIR/RELEASE-USER-COMMAND.log.
set -euo pipefail

usage() {
  sed -n "8,19p" "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}
die() {
  echo "fresh-debian: $*" >&2
  exit 1
}

release=bookworm as=player commit=HEAD roots=/var/tmp/trinero-roots
mirror=http://deb.debian.org/debian keep=0 again=0 debs=
while [ $# -gt 0 ]; do
  case "$1" in
    --release) release=${2:?}; shift 2 ;;
    --as) as=${2:?}; shift 2 ;;
    --commit) commit=${2:?}; shift 2 ;;
    --roots) roots=${2:?}; shift 2 ;;
    --mirror) mirror=${2:?}; shift 2 ;;
    --debs) debs=${2:?}; shift 2 ;;
    --keep) keep=1; shift ;;
    --again) again=1 keep=1; shift ;;
    run | test | shell) command=$1; shift; [ $# -eq 0 ] || usage; break ;;
    --) command=custom; shift; [ $# -gt 0 ] || usage; break ;;
    *) usage ;;
  esac
done
[ -n "${command:-}" ] || usage
case "$release" in bookworm | trixie) ;; *) die "release $release: bookworm or trixie" ;; esac
case "$as" in player | root) ;; *) die "--as $as: player or root" ;; esac

root=$roots/$release-$as
home=/home/player
[ "$as" = root ] && home=/root
clone=$home/trinero

# Inside the namespaces: the root's file systems, the command, and on the way out every
# process still running in the root ended by its id and every mount undone.
if [ "${TRINERO_FRESH_DEBIAN_INSIDE:-}" = 1 ]; then
  mounted=()
  finish() {
    for pid_dir in "$root"/proc/[0-9]*; do
      pid=${pid_dir##*/}
      [ "$pid" != 1 ] && kill -KILL "$pid" 2>/dev/null || true
    done
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
      umount -R "${mounted[i]}" 2>/dev/null || umount -R -l "${mounted[i]}"
    done
  }
  trap finish EXIT
  put() {  # put TARGET MOUNT-ARGUMENTS...
    mount "${@:2}" "$root$1"
    mounted+=("$root$1")
  }
  hostname "trinero-$release"
  put /proc -t proc proc
  put /sys -t sysfs sysfs
  put /dev --rbind /dev
  put /dev/shm -t tmpfs -o mode=1777,nosuid,nodev shm
  [ -n "$debs" ] && put /var/cache/apt/archives --bind "$debs"
  case "$command" in
    run) line="bash scripts/run.sh" ;;
    test) line="bash scripts/test.sh" ;;
    shell) line="exec bash -l" ;;
    custom) line=$(printf '%q ' "$@") ;;
  esac
  login=(su -)
  [ "$as" = player ] && login=(su - player)
  # A login's environment: su - keeps TERM alone, as a terminal's login does.
  set +e
  env -i TERM="${TERM:-dumb}" PATH=/usr/sbin:/usr/bin:/sbin:/bin chroot "$root" "${login[@]}" -c "cd $clone && $line"
  status=$?
  exit $status
fi

[ "$(id -u)" = 0 ] || die "needs root: debootstrap, chroot and mounts"
for tool in debootstrap unshare chroot git; do
  command -v "$tool" >/dev/null || die "needs $tool (apt-get install debootstrap util-linux git)"
done
source_tree=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$source_tree" rev-parse --verify --quiet "$commit^{commit}") ||
  die "no commit $commit in $source_tree"
mkdir -p "$roots"
roots=$(cd "$roots" && pwd)
root=$roots/$release-$as
log=$roots/$release-$as-$command.log

# A mount left in a root (none is, as the namespace takes its mounts with it) would
# let removing the root reach into the machine's own files.
mounted_under() {
  awk -v root="$1" '$5 == root || index($5, root "/") == 1 { found = 1 } END { exit !found }' \
    /proc/self/mountinfo
}

base=$roots/$release-base
if [ ! -e "$base/.trinero-base" ]; then
  echo "fresh-debian: making a bare $release root in $base (debootstrap, a few minutes)"
  rm -rf --one-file-system "$base.part"
  debootstrap --variant=minbase --include=sudo,git "$release" "$base.part" "$mirror" \
    >"$base.log" 2>&1 || die "debootstrap failed; its log: $base.log"
  mv "$base.part" "$base"
  touch "$base/.trinero-base"
fi

if [ "$again" = 1 ]; then
  [ -d "$root$clone/.git" ] || die "no root kept at $root (run once with --keep)"
  echo "fresh-debian: the root kept at $root, its clone brought to $commit"
  git -c safe.directory='*' -C "$root$clone" fetch --quiet "$source_tree" "$commit"
  git -c safe.directory='*' -C "$root$clone" checkout --quiet --detach "$commit"
else
  mounted_under "$root" && die "something is mounted under $root; unmount it first"
  rm -rf --one-file-system "$root"
  echo "fresh-debian: a fresh $release root at $root, $commit cloned for $as"
  cp -a "$base" "$root"
  rm "$root/.trinero-base"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  printf '127.0.0.1\tlocalhost\n127.0.1.1\ttrinero-%s\n' "$release" >"$root/etc/hosts"
  echo "trinero-$release" >"$root/etc/hostname"
  chroot "$root" useradd --create-home --shell /bin/bash player
  echo 'player ALL=(ALL:ALL) NOPASSWD: ALL' >"$root/etc/sudoers.d/player"
  chmod 0440 "$root/etc/sudoers.d/player"
  git clone --quiet --no-local --no-checkout "$source_tree" "$root$clone"
  git -C "$root$clone" checkout --quiet --detach "$commit"
fi
[ "$as" = player ] && chroot "$root" chown -R player:player "$clone"
if [ -n "$debs" ]; then
  mkdir -p "$debs/$release/partial"
  debs=$(cd "$debs/$release" && pwd)
fi

inside=(env TRINERO_FRESH_DEBIAN_INSIDE=1 unshare --mount --uts --pid --fork
  --propagation private bash "$source_tree/tools/fresh-debian.sh" --release "$release"
  --as "$as" --roots "$roots" ${debs:+--debs "$debs"} "${command/custom/--}" "$@")
started=$(date +%s)
set +e
if [ "$command" = shell ]; then
  "${inside[@]}"
  status=$?
else
  "${inside[@]}" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
fi
set -e
took=$(($(date +%s) - started))
took="$((took / 60)) min $((took % 60)) s"

verdict="failed (exit status $status)"
if [ "$command" = run ]; then
  # No display in the root: the game built and started says so and ends with 1.
  if [ "$status" = 1 ] && tail -n 3 "$log" | grep -q 'no display'; then
    verdict="passed: the game built, started and said there is no display"
  fi
elif [ "$status" = 0 ]; then
  verdict=passed
fi
if [ "$keep" = 0 ]; then
  mounted_under "$root" && die "something is still mounted under $root; it is left as it is"
  rm -rf --one-file-system "$root"
fi
echo "fresh-debian: $release as $as, $command: $verdict, after $took; the log: $log"
case "$verdict" in passed*) exit 0 ;; *) exit 1 ;; esac
