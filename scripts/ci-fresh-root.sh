#!/usr/bin/env bash
# Runs ./test.sh the way a CI service runs a job in a new container: a minimal
# Debian 12 root (debootstrap's minbase plus git and ca-certificates), a clean
# clone of the checkout's HEAD commit inside it, nothing else of this machine.
# The root has its own mount, process and host-name namespaces, only root as a
# user, the machine's network and its configured Debian mirror. Only the
# compiler cache is shared in from outside, so a run stays within CI's time.
#
# Usage (as root): scripts/ci-fresh-root.sh [command]   (default ./test.sh)
#   QUORVALE_CI_CACHE  folder of the base root and the compiler cache
#                      (default /var/cache/quorvale-ci); never inside a clone
#   QUORVALE_CI_KEEP=1 keeps the root afterwards (it is removed otherwise)
# Exits with the command's status.
set -euo pipefail
checkout="$(cd "$(dirname "$0")/.." && pwd)"
cache="${QUORVALE_CI_CACHE:-/var/cache/quorvale-ci}"
command="${1:-./test.sh}"

if [ "$(id -u)" -ne 0 ]; then
    echo "ci-fresh-root.sh: needs root (it builds a Debian root with debootstrap)" >&2
    exit 2
fi
case "$cache/" in
"$checkout"/*)
    echo "ci-fresh-root.sh: the cache $cache is inside the checkout" >&2
    exit 2
    ;;
esac
mkdir -p "$cache/ccache"

if ! command -v debootstrap >/dev/null; then
    echo "== installing debootstrap"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
fi

# The machine's own configured Debian mirror (deb822 sources first, then the
# one-line form).
mirror() {
    local found=""
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        found=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources)
    fi
    if [ -z "$found" ] && [ -f /etc/apt/sources.list ]; then
        found=$(awk '/^deb / { print $2; exit }' /etc/apt/sources.list)
    fi
    echo "${found:-http://deb.debian.org/debian}"
}

# The base root is made once a week: a new container starts from a recent
# image, and the packages the tests install come from the mirror either way.
base="$cache/bookworm-minbase.tar"
if [ ! -f "$base" ] || [ -n "$(find "$base" -mtime +7 -print)" ]; then
    echo "== making the base root from $(mirror)"
    work=$(mktemp -d "$cache/base.XXXXXX")
    chmod 755 "$work"
    if ! debootstrap --variant=minbase --include=ca-certificates,git bookworm "$work" "$(mirror)" \
        >"$cache/debootstrap.log" 2>&1; then
        tail -n 30 "$cache/debootstrap.log" >&2
        rm -rf "$work"
        exit 1
    fi
    # The package lists a container image does not ship.
    rm -rf "$work"/var/lib/apt/lists/* "$work"/var/cache/apt/archives/*.deb
    tar -C "$work" -cf "$base.new" .
    mv "$base.new" "$base"
    rm -rf "$work"
fi

# Roots a killed run left behind (its trap never ran) go after a day.
find "$cache" -mindepth 1 -maxdepth 1 -name 'root.*' -type d -mtime +0 -exec rm -rf {} + 2>/dev/null || true
root=$(mktemp -d "$cache/root.XXXXXX")
cleanup() {
    # A mount left behind (a killed run) must not take the cache with it.
    if ! grep -q " $root" /proc/mounts && [ "${QUORVALE_CI_KEEP:-0}" != 1 ]; then
        rm -rf "$root"
    else
        echo "== the root is kept in $root"
    fi
}
trap cleanup EXIT
tar -C "$root" -xf "$base"
# A root folder as a machine's is (mktemp made it, and the base's, private to
# root): the tests' own user must reach everything below.
chmod 755 "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp /etc/hosts "$root/etc/hosts"
# A clone of the commit, as CI's checkout of it: no working-tree changes, no
# ignored files, no build folders.
commit=$(git -C "$checkout" rev-parse HEAD)
git clone -q --no-local "$checkout" "$root/project"
git -C "$root/project" checkout -q --detach "$commit"
mkdir -p "$root/ccache"

echo "== $command in a fresh Debian 12 root, commit ${commit:0:12}"
start=$(date +%s)
status=0
# Its own mount namespace (the root a mount point, as a container's is), its
# own process namespace (whatever the run leaves behind ends with it) and its
# own host name. The environment is a new container's: no locale, no user
# settings, HOME of root.
unshare --mount --propagation private --pid --fork --uts /bin/bash -c '
    set -e
    root=$1
    shift
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
    mount -t tmpfs -o mode=755,nosuid tmpfs "$root/dev"
    for node in null zero full random urandom tty; do
        touch "$root/dev/$node"
        mount --bind "/dev/$node" "$root/dev/$node"
    done
    ln -s /proc/self/fd "$root/dev/fd"
    ln -s /proc/self/fd/0 "$root/dev/stdin"
    ln -s /proc/self/fd/1 "$root/dev/stdout"
    ln -s /proc/self/fd/2 "$root/dev/stderr"
    mkdir -p "$root/dev/pts" "$root/dev/shm"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$root/dev/pts"
    ln -s pts/ptmx "$root/dev/ptmx"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
    mount -t tmpfs -o mode=755,nosuid,nodev tmpfs "$root/run"
    mount --bind "$1" "$root/ccache"
    shift
    hostname ci-fresh-root
    # The compiler is known by its content: each new root installs it anew,
    # with a new time stamp.
    exec chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root CI=true DEBIAN_FRONTEND=noninteractive CCACHE_DIR=/ccache CCACHE_MAXSIZE=20G CCACHE_COMPILERCHECK=content \
        /bin/bash -c "cd /project && $1"
' _ "$root" "$cache/ccache" "$command" || status=$?
echo "== exit $status after $(($(date +%s) - start)) s in the fresh root"
exit "$status"
