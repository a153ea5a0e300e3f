#!/usr/bin/env bash
# Proves the README's commands on a fresh Debian 12: makes a minimal root
# (debootstrap --variant=minbase bookworm), copies this checkout into it
# (committed and uncommitted files, without build/ and dist/), installs make
# (which the README presupposes) and runs, as root in a chroot with /proc,
# /sys and /dev bound in:
#   make run && make test          (or the command given: fresh-debian.sh CMD...)
# Everything else must come from scripts/setup.sh. On a machine that cannot
# run 32-bit programs the chroot takes the guest path, with a guest image of
# its own (nothing is shared with this machine's cache).
#
#   TQ_FRESH_ROOT   where the root is made (default /var/tmp/tarquell-fresh);
#                   it is made anew on every run and left for inspection
# Needs root (or sudo), debootstrap, and Debian's archive as this machine's
# apt reaches it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
fresh="${TQ_FRESH_ROOT:-/var/tmp/tarquell-fresh}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
command -v debootstrap >/dev/null || { echo "fresh-debian: needs debootstrap (apt-get install debootstrap)" >&2; exit 1; }
if [ "$#" -gt 0 ]; then cmd="$(printf '%q ' "$@")"; else cmd="make run && make test"; fi

# shellcheck source=machine.sh
. "$root/scripts/machine.sh"
mirror="$(mirror)"

mounts=()
cleanup() {
    local m
    for ((m = ${#mounts[@]} - 1; m >= 0; --m)); do $SUDO umount -l "${mounts[m]}" 2>/dev/null || true; done
}
trap cleanup EXIT

start=$SECONDS
for m in dev/pts proc sys dev; do $SUDO umount -l "$fresh/$m" 2>/dev/null || true; done
$SUDO rm -rf "$fresh"
echo "fresh-debian: debootstrap --variant=minbase bookworm $fresh"
$SUDO debootstrap --variant=minbase bookworm "$fresh" "$mirror" >/dev/null
# The archive as this machine reaches it (its mirror, proxies and apt settings).
$SUDO cp /etc/resolv.conf "$fresh/etc/" 2>/dev/null || true
$SUDO cp /etc/hosts "$fresh/etc/" 2>/dev/null || true
$SUDO cp -r /etc/apt/apt.conf.d/. "$fresh/etc/apt/apt.conf.d/"
# The npm registry as this machine reaches it: its own certificate
# authorities (the ca-certificates package adds them to the bundle it makes)
# and npm's settings.
if [ -d /usr/local/share/ca-certificates ]; then
    $SUDO mkdir -p "$fresh/usr/local/share/ca-certificates"
    $SUDO cp -r /usr/local/share/ca-certificates/. "$fresh/usr/local/share/ca-certificates/"
fi
if [ -f /etc/ssl/certs/ca-certificates.crt ]; then
    $SUDO mkdir -p "$fresh/etc/ssl/certs"
    $SUDO cp /etc/ssl/certs/ca-certificates.crt "$fresh/etc/ssl/certs/"
fi
for f in /etc/npmrc /usr/etc/npmrc; do
    if [ -f "$f" ]; then $SUDO mkdir -p "$fresh${f%/*}" && $SUDO cp "$f" "$fresh$f"; fi
done
printf 'deb %s bookworm main\ndeb %s bookworm-updates main\ndeb %s/debian-security bookworm-security main\n' \
    "$mirror" "$mirror" "${mirror%/debian}" | $SUDO tee "$fresh/etc/apt/sources.list" >/dev/null
for m in proc sys dev dev/pts; do
    $SUDO mount --bind "/$m" "$fresh/$m"
    mounts+=("$fresh/$m")
done
$SUDO mkdir -p "$fresh/src"
(cd "$root" && git ls-files -co --exclude-standard -z | grep -zv -E '^(build|dist)/' |
    $SUDO tar -c --ignore-failed-read --null -T - -f -) | $SUDO tar -x -C "$fresh/src" -f -
echo "fresh-debian: root ready after $((SECONDS - start)) s; in it: apt-get install make, then $cmd"

set +e
$SUDO chroot "$fresh" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    TERM=dumb LANG=C.UTF-8 ${TQ_GUEST:+TQ_GUEST=$TQ_GUEST} \
    ${NODE_EXTRA_CA_CERTS:+NODE_EXTRA_CA_CERTS=$NODE_EXTRA_CA_CERTS} /bin/bash -c "
    set -e
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends make >/dev/null
    cd /src
    $cmd"
status=$?
echo "fresh-debian: exit status $status after $((SECONDS - start)) s"
exit $status
