#!/usr/bin/env bash
# The test guest, for machines that cannot run 32-bit programs: an x86-64
# Debian 12 system under qemu-system-x86_64 (software emulation) with Wine,
# which runs one command in the checkout, shared at the same path.
#
#   guest.sh image        build the guest image unless the cache holds it
#                         for this recipe; print its folder
#   guest.sh status       "ready" when the cache holds the image of this
#                         recipe, else "missing" (nothing is built)
#   guest.sh run CMD...   run CMD in the guest, in the current folder (which
#                         must lie inside the checkout), with its output
#                         shown as it comes; exit with CMD's status
#
# The image is built from Debian's packages (debootstrap, then apt in a
# chroot; nothing 32-bit runs on this machine) and kept in
# $TQ_GUEST_CACHE (default ~/.cache/tarquell), outside build/, under a name
# made from its recipe (build_image, the package list and guest-init.sh): a
# change to any of them builds a new one. Each run boots a copy-on-write snapshot of it, so runs never change
# the image and may run side by side.
#
#   TQ_GUEST_CPUS      virtual processors (default: this machine's count)
#   TQ_GUEST_MEM       memory in MiB (default 4096)
#   TQ_GUEST_BOOT      seconds the guest may take to boot (default 300)
#   TQ_GUEST_TIMEOUT   seconds the whole run may take (default 4800)
#   TQ_DEBIAN_MIRROR   Debian mirror for the image (default: the first of
#                      this machine's apt sources, else deb.debian.org)
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${TQ_GUEST_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarquell}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
# shellcheck source=machine.sh
. "$root/scripts/machine.sh"

# What the guest holds beyond a minimal Debian: a kernel, Wine, and what the
# commands run in it use (ctest, the test scripts' zip, unzip and objdump).
packages="linux-image-amd64 kmod wine wine32:i386 cmake binutils-mingw-w64-i686 zip unzip"

say() { echo "guest: $*" >&2; }
die() { echo "guest: $*" >&2; exit 1; }

# boot DIR CTL SNAPSHOT: boots the image of DIR with the control folder CTL
# (which holds src and cmd) and waits for it to end. Streams CTL/out to
# stdout. Returns the command's status, or 125 with a message when the guest
# did not boot, did not finish in time or ended without a status.
boot() {
    local dir="$1" ctl="$2" snapshot="$3" src qemu tailer start now booted=0 status
    src="$(cat "$ctl/src")"
    : >"$ctl/out"
    qemu-system-x86_64 -accel tcg,thread=multi -cpu max,-smap,-smep \
        -smp "${TQ_GUEST_CPUS:-$(nproc)}" -m "${TQ_GUEST_MEM:-4096}" \
        -kernel "$dir/vmlinuz" -initrd "$dir/initrd.img" \
        -append "root=/dev/vda rw console=ttyS0 panic=-1 quiet loglevel=3 init=/sbin/tq-init" \
        -drive "file=$dir/root.img,format=raw,if=virtio,snapshot=$snapshot" \
        -virtfs "local,path=$ctl,mount_tag=tqctl,security_model=none" \
        -virtfs "local,path=$src,mount_tag=tqsrc,security_model=none" \
        -nic none -display none -monitor none -parallel none \
        -serial "file:$ctl/console.log" -no-reboot </dev/null >"$ctl/qemu.log" 2>&1 &
    qemu=$!
    tail -n +1 -f --pid="$qemu" "$ctl/out" &
    tailer=$!
    trap 'kill "$qemu" 2>/dev/null; wait "$tailer" 2>/dev/null; exit 130' INT TERM
    start=$SECONDS
    while kill -0 "$qemu" 2>/dev/null; do
        sleep 1
        now=$((SECONDS - start))
        if [ "$booted" -eq 0 ]; then
            if [ -f "$ctl/booted" ]; then
                booted=1
            elif [ "$now" -ge "${TQ_GUEST_BOOT:-300}" ]; then
                kill "$qemu" 2>/dev/null
                wait "$qemu" 2>/dev/null
                wait "$tailer" 2>/dev/null
                say "the guest did not boot within ${TQ_GUEST_BOOT:-300} s; its console said:"
                tail -n 30 "$ctl/console.log" "$ctl/qemu.log" >&2
                return 125
            fi
        elif [ "$now" -ge "${TQ_GUEST_TIMEOUT:-4800}" ]; then
            kill "$qemu" 2>/dev/null
            wait "$qemu" 2>/dev/null
            wait "$tailer" 2>/dev/null
            say "the command did not finish within ${TQ_GUEST_TIMEOUT:-4800} s; the guest was stopped"
            return 125
        fi
    done
    wait "$qemu"
    wait "$tailer" 2>/dev/null
    trap - INT TERM
    status="$(cat "$ctl/status" 2>/dev/null)"
    if [ -z "$status" ]; then
        say "the guest ended without reporting the command's status; its console said:"
        tail -n 30 "$ctl/console.log" "$ctl/qemu.log" >&2
        return 125
    fi
    return "$status"
}

build_image() {
    local work="$image.new" rootfs chroot_mounts=() m status
    rootfs="$work/root"
    command -v debootstrap >/dev/null && command -v qemu-system-x86_64 >/dev/null && command -v mkfs.ext4 >/dev/null ||
        die "debootstrap, qemu-system-x86_64 and mkfs.ext4 are needed (bash scripts/setup.sh installs them)"
    say "building the guest image in $image (once for this recipe, about 6 minutes)"
    $SUDO rm -rf "$work"
    mkdir -p "$work"
    local started=$SECONDS
    $SUDO debootstrap --variant=minbase bookworm "$rootfs" "$(mirror)" >"$work/debootstrap.log" 2>&1 ||
        { tail -n 20 "$work/debootstrap.log" >&2; die "debootstrap failed (log: $work/debootstrap.log)"; }
    say "debootstrap done after $((SECONDS - started)) s"

    # apt in the chroot as on this machine: its sources' mirror and its apt
    # settings (proxies and the like), no services started, no documentation.
    local m
    m="$(mirror)"
    $SUDO tee "$rootfs/etc/apt/sources.list" >/dev/null <<EOT
deb $m bookworm main
deb $m bookworm-updates main
deb ${m%/debian}/debian-security bookworm-security main
EOT
    $SUDO cp -r /etc/apt/apt.conf.d/. "$rootfs/etc/apt/apt.conf.d/" 2>/dev/null || true
    [ -f /etc/apt/apt.conf ] && $SUDO cp /etc/apt/apt.conf "$rootfs/etc/apt/"
    printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$rootfs/usr/sbin/policy-rc.d" >/dev/null
    $SUDO chmod +x "$rootfs/usr/sbin/policy-rc.d"
    printf 'path-exclude /usr/share/doc/*\npath-exclude /usr/share/man/*\npath-exclude /usr/share/locale/*\n' |
        $SUDO tee "$rootfs/etc/dpkg/dpkg.cfg.d/01-nodoc" >/dev/null
    for m in proc sys dev dev/pts; do
        $SUDO mount --bind "/$m" "$rootfs/$m" && chroot_mounts+=("$rootfs/$m")
    done
    $SUDO chroot "$rootfs" /bin/bash -c "
        set -e
        export DEBIAN_FRONTEND=noninteractive
        dpkg --add-architecture i386
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends $packages
        apt-get clean
        rm -rf /var/lib/apt/lists/*
    " >"$work/apt.log" 2>&1
    status=$?
    for ((m = ${#chroot_mounts[@]} - 1; m >= 0; --m)); do $SUDO umount -l "${chroot_mounts[m]}"; done
    [ "$status" -eq 0 ] || { tail -n 20 "$work/apt.log" >&2; die "package install in the guest root failed (log: $work/apt.log)"; }
    say "packages installed after $((SECONDS - started)) s"

    $SUDO install -m 755 "$root/scripts/guest-init.sh" "$rootfs/sbin/tq-init"
    $SUDO sh -c "cp $rootfs/boot/vmlinuz-* '$work/vmlinuz' && cp $rootfs/boot/initrd.img-* '$work/initrd.img'" ||
        die "the guest root holds no kernel"
    local size
    size=$(( $($SUDO du -sm "$rootfs" | cut -f1) + 2048 ))
    $SUDO mkfs.ext4 -q -F -L tqguest -d "$rootfs" "$work/root.img" "${size}M" ||
        die "mkfs.ext4 could not make the guest disk"
    $SUDO rm -rf "$rootfs"
    [ -z "$SUDO" ] || $SUDO chown -R "$(id -u):$(id -g)" "$work"

    # First boot: Wine's prefix made once, kept in the image.
    say "first boot: making Wine's prefix in the image"
    local ctl
    ctl="$(mktemp -d)"
    echo "$work" >"$ctl/src"
    cat >"$ctl/cmd" <<'EOT'
export WINEPREFIX=/root/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
wineboot -i && wineserver -w && test -f "$WINEPREFIX/system.reg" && echo "prefix ready"
EOT
    boot "$work" "$ctl" off
    status=$?
    rm -rf "$ctl"
    [ "$status" -eq 0 ] || die "the first boot of the guest failed (status $status)"
    mv "$work" "$image"
    say "guest image ready after $((SECONDS - started)) s"
}

image_folder() {
    local key
    key="$( (declare -f build_image; echo "$packages"; cat "$root/scripts/guest-init.sh") |
        sha256sum | cut -c1-12)"
    echo "$cache/guest-$key"
}

ensure_image() {
    image="$(image_folder)"
    mkdir -p "$cache"
    exec 9>"$cache/lock"
    flock 9
    [ -f "$image/root.img" ] || build_image
    touch "$image"
    # Images of other recipes that no checkout has used for a week.
    find "$cache" -mindepth 1 -maxdepth 1 -name 'guest-*' ! -path "$image" -mtime +7 \
        -exec $SUDO rm -rf {} + 2>/dev/null
    flock -u 9
}

case "${1:-}" in
status)
    if [ -f "$(image_folder)/root.img" ]; then echo ready; else echo missing; fi
    ;;
image)
    ensure_image
    echo "$image"
    ;;
run)
    shift
    [ "$#" -gt 0 ] || die "usage: guest.sh run COMMAND..."
    case "$PWD/" in
    "$root"/*) ;;
    *) die "the current folder $PWD is outside the checkout $root" ;;
    esac
    ensure_image
    ctl="$(mktemp -d)"
    trap 'rm -rf "$ctl"' EXIT
    echo "$root" >"$ctl/src"
    {
        printf 'cd %q || exit 125\n' "$PWD"
        # The caller's settings for what runs in the guest; Wine's prefix is
        # the one in the image.
        for name in $(compgen -e); do
            case "$name" in
            WINEPREFIX) ;;
            WINE* | BENCH_* | CTEST_* | GTEST_* | TQ_*) printf 'export %s=%q\n' "$name" "${!name}" ;;
            esac
        done
        echo 'export TQ_GUEST=0 TQ_IN_GUEST=1 WINEPREFIX=/root/wineprefix'
        printf '%q ' "$@"
        echo
    } >"$ctl/cmd"
    boot "$image" "$ctl" on
    exit $?
    ;;
*)
    die "usage: guest.sh status | guest.sh image | guest.sh run COMMAND..."
    ;;
esac
