#!/usr/bin/env bash
# Runs the test suite of a build folder: ctest with the given arguments.
#
# As root, every permission check passes, so the cases that need a refusal
# (an unreadable file, a folder that cannot be deleted) would only skip. Run
# as root, this script therefore runs the suite as an unprivileged user (made
# when missing) with a HOME and TMPDIR of its own, and runs as root only the
# tests labelled "needs-root". The build itself stays root's; the user only
# needs to read it, and to write ctest's own "Testing" folder.
# Usage: scripts/run-tests.sh <build folder> [ctest arguments...]
set -euo pipefail
build="$(cd "$1" && pwd)"
shift
root="$(cd "$(dirname "$0")/.." && pwd)"
export QT_QPA_PLATFORM=offscreen

if [ "$(id -u)" -ne 0 ]; then
    cd "$build"
    exec ctest "$@"
fi

user=quorvale-tests
if ! id -u "$user" >/dev/null 2>&1; then
    useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
fi
uid="$(id -u "$user")"
gid="$(id -g "$user")"
as_user() { setpriv --reuid="$uid" --regid="$gid" --clear-groups --reset-env -- "$@"; }

# Short: local sockets live below TMPDIR, and their paths have a limit of
# 107 bytes.
home="$(mktemp -d /tmp/qvt.XXXXXX)"
mkdir -p "$home/tmp"
chown -R "$uid:$gid" "$home"
chmod 700 "$home"
cleanup() { rm -rf "$home"; }
trap cleanup EXIT

# The user must reach and read the sources and the build: folders on the way
# get the search bit for others, and nothing below them is made writable.
for dir in "$root" "$build"; do
    d="$dir"
    while [ "$d" != / ]; do
        [ -x "$d" ] && as_user test -x "$d" || chmod o+x "$d"
        d="$(dirname "$d")"
    done
done
{
    find "$root" \( -path "$root/.git" -o -path "$root/build" \) -prune -o ! -perm -o+r -print0
    find "$build" ! -perm -o+r -print0
} | xargs -0 -r chmod o+rX
mkdir -p "$build/Testing/Temporary"
chown -R "$uid:$gid" "$build/Testing"

status=0
cd "$build"
echo "== tests as $user (uid $uid)"
as_user env HOME="$home" TMPDIR="$home/tmp" PATH="$PATH" LANG="${LANG:-C.UTF-8}" \
    QT_QPA_PLATFORM=offscreen ctest -LE needs-root "$@" || status=$?
# grep reads the whole listing: with -q it could stop early, and ctest, cut
# off by the closed pipe, would fail the pipeline (pipefail) and skip these.
if ctest -N -L needs-root | grep "Test *#" >/dev/null; then
    echo "== tests that need root, as root"
    ctest -L needs-root "$@" || status=$?
fi
exit $status
