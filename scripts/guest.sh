#!/usr/bin/env bash
# The test guest, for machines that cannot run 32-bit programs: an x86-64
# Linux under qemu-system-x86_64 (software emulation) with Wine, which runs
# one command in the checkout, shared read-write at the same path.
#
#   guest.sh image        make the guest unless the cache holds it for this
#                         recipe; print its folder
#   guest.sh status       "ready" when the cache holds the guest of this
#                         recipe, else "missing" (nothing is made)
#   guest.sh ahead        unless the cache holds it, start making the guest
#                         in the background and return
#   guest.sh run CMD...   run CMD in the guest, in the current folder (which
#                         must lie inside the checkout), with its output
#                         shown as it comes; exit with CMD's status
#
# The guest boots this machine's own root, where setup.sh installs Wine:
# read-only over 9p under an overlay whose writes go to memory, with
# Debian's kernel (unpacked, not installed), a busybox initramfs, and two
# small disks: copies of the folders that Wine opens most, and Wine's prefix,
# made by one boot. Nothing is installed in a chroot; the first run makes it
# in about 3 minutes.
#
# TQ_GUEST_ROOT=image boots instead a Debian 12 image made from Debian's
# packages (debootstrap, then apt in a chroot, 6 to 14 minutes), for a
# machine whose own root cannot hold Wine's i386 packages.
#
# Both are kept in $TQ_GUEST_CACHE (default ~/.cache/tarquell), outside
# build/, under a name made from their recipe (root-* from build_root, the
# scripts of the guest, Wine's package versions and the names and sizes in
# the copied folders; guest-* from build_image, the package list and guest-init.sh): a change to
# any of them makes a new one. Each run boots copy-on-write snapshots of the
# disks, so runs never change them and may run side by side.
#
#   TQ_GUEST_CPUS      virtual processors (default: this machine's count)
#   TQ_GUEST_MEM       memory in MiB (default 4096)
#   TQ_GUEST_BOOT      seconds the guest may take to boot (default 300)
#   TQ_GUEST_TIMEOUT   seconds the whole run may take (default 4800)
#   TQ_GUEST_ROOT      "image" for the Debian image (default: this machine's)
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

# boot DIR CTL SNAPSHOT: boots the guest made in DIR (an image, or the
# kernel, initramfs and disks of the machine-root guest) with the control
# folder CTL (which holds src and cmd) and waits for it to end; SNAPSHOT "on"
# throws away what the guest writes to its disks. Streams CTL/out to stdout.
# Returns the command's status, or 125 with a message when the guest did not
# boot, did not finish in time or ended without a status.
boot() {
    local dir="$1" ctl="$2" snapshot="$3" src qemu tailer start now booted=0 status machine
    src="$(cat "$ctl/src")"
    : >"$ctl/out"
    if [ -f "$dir/root.img" ]; then
        machine=(-append "root=/dev/vda rw console=ttyS0 panic=-1 quiet loglevel=3 init=/sbin/tq-init"
            -drive "file=$dir/root.img,format=raw,if=virtio,snapshot=$snapshot")
    else
        machine=(-append "console=ttyS0 panic=-1 quiet loglevel=3 tq.modules=$dir/modules"
            -drive "file=$dir/files.img,format=raw,if=virtio,readonly=on"
            -drive "file=$dir/prefix.img,format=raw,if=virtio,snapshot=$snapshot"
            -virtfs "local,path=/,mount_tag=tqroot,security_model=none,readonly=on,multidevs=remap")
    fi
    qemu-system-x86_64 -accel tcg,thread=multi -cpu max,-smap,-smep \
        -smp "${TQ_GUEST_CPUS:-$(nproc)}" -m "${TQ_GUEST_MEM:-4096}" \
        -kernel "$dir/vmlinuz" -initrd "$dir/initrd.img" "${machine[@]}" \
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

# first_boot WORK: boots the guest being made in WORK once, to make Wine's
# prefix there (in the image, or on the prefix disk).
first_boot() {
    local work="$1" ctl status
    say "first boot: making Wine's prefix"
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
    first_boot "$work"
    mv "$work" "$image"
    say "guest image ready after $((SECONDS - started)) s"
}

# The machine-root guest: this machine's own root (where setup.sh installs
# Wine, which cannot run here) read over 9p, with Debian's kernel, a small
# initramfs (scripts/guest-initramfs.sh) and two small disks: the folders
# below, copied, and Wine's prefix, made by one boot. Reading over 9p costs a
# round trip to the host per file opened: these folders are those that
# Wine's processes open most (measured with strace in the guest: the 32-bit
# libraries and Wine, then locale, time zone and font data).
root_folders="/usr/lib/i386-linux-gnu /usr/lib/wine /usr/share/wine /usr/lib/locale /usr/share/zoneinfo
    /usr/share/fonts /usr/share/fontconfig /etc/fonts /var/cache/fontconfig"
# What the initramfs loads to reach its disks, the 9p shares and the overlay.
root_modules="virtio_pci virtio_blk 9pnet_virtio 9p overlay ext4"

build_root() {
    local work="$guest.new" started=$SECONDS kernel pkg kv initrd m folder size
    for m in qemu-system-x86_64 mkfs.ext4 depmod busybox cpio wine; do
        command -v "$m" >/dev/null ||
            die "$m is missing: qemu-system-x86, e2fsprogs, kmod, busybox-static, cpio and Wine are needed (bash scripts/setup.sh installs them)"
    done
    [ -x /usr/lib/wine/wine ] || die "32-bit Wine is missing on this machine (bash scripts/setup.sh installs it)"
    say "making the guest of this machine's root in $guest (once for this recipe, about 3 minutes)"
    rm -rf "$work"
    mkdir -p "$work"

    # Debian's kernel, unpacked without installing it; depmod makes the
    # module index that the package leaves to its install script.
    kernel="$work/kernel"
    pkg="$(apt-cache depends linux-image-amd64 2>/dev/null |
        sed -n 's/^ *Depends: \(linux-image-[0-9][^ ]*\)$/\1/p' | head -n 1)"
    [ -n "$pkg" ] || die "apt knows no linux-image-amd64 (apt-get update?)"
    (cd "$work" && apt-get download -q "$pkg") >"$work/kernel.log" 2>&1 &&
        dpkg-deb -x "$work/$pkg"_*.deb "$kernel" ||
        { tail -n 20 "$work/kernel.log" >&2; die "the kernel $pkg could not be fetched (log: $work/kernel.log)"; }
    rm -f "$work/$pkg"_*.deb
    kv="$(ls "$kernel/lib/modules")"
    depmod -b "$kernel" "$kv" || die "depmod failed on the kernel's modules"
    say "kernel $kv unpacked after $((SECONDS - started)) s"

    initrd="$work/initrd"
    mkdir -p "$initrd/bin" "$initrd/modules" "$initrd/dev" "$initrd/proc" "$initrd/sys"
    cp "$(command -v busybox)" "$initrd/bin/busybox"
    install -m 755 "$root/scripts/guest-initramfs.sh" "$initrd/init"
    install -m 755 "$root/scripts/guest-init.sh" "$initrd/tq-init"
    modprobe -d "$kernel" -S "$kv" -a --show-depends $root_modules 2>/dev/null |
        awk '$1 == "insmod" && !seen[$2]++ { print $2 }' >"$work/modules.order"
    [ -s "$work/modules.order" ] || die "the kernel's modules for the initramfs were not found"
    while read -r m; do
        cp "$m" "$initrd/modules/" && echo "${m##*/}" >>"$initrd/modules/order" || die "could not copy $m"
    done <"$work/modules.order"
    rm -f "$work/modules.order"
    (cd "$initrd" && find . | cpio -o -H newc --quiet | gzip -1) >"$work/initrd.img" ||
        die "the initramfs could not be made"
    rm -rf "$initrd"
    mv "$kernel/boot/vmlinuz-$kv" "$work/vmlinuz"
    mv "$kernel/lib/modules/$kv" "$work/modules"
    rm -rf "$kernel"

    # The files disk: copies of the folders (hard links where they share
    # this machine's file system).
    mkdir -p "$work/files"
    for folder in $root_folders; do
        [ -d "$folder" ] || continue
        mkdir -p "$work/files${folder%/*}"
        cp -al "$folder" "$work/files$folder" 2>/dev/null ||
            { rm -rf "$work/files$folder"; cp -a "$folder" "$work/files$folder"; } ||
            die "could not copy $folder"
        echo "$folder" >>"$work/files/.tq-folders"
    done
    size=$(($(du -sm "$work/files" | cut -f1) * 11 / 10 + 64))
    mkfs.ext4 -q -F -L tqfiles -d "$work/files" "$work/files.img" "${size}M" >/dev/null ||
        die "mkfs.ext4 could not make the files disk"
    rm -rf "$work/files"
    mkfs.ext4 -q -F -L tqprefix "$work/prefix.img" 2048M >/dev/null || die "mkfs.ext4 could not make the prefix disk"
    say "disks ready after $((SECONDS - started)) s"

    # First boot: Wine's prefix made once, on its disk.
    first_boot "$work"
    mv "$work" "$guest"
    say "guest ready after $((SECONDS - started)) s"
}

# root_folder: where the machine-root guest of this recipe is kept. The recipe
# covers the scripts that make it, the versions of Wine's and the i386
# packages, and what the disk's folders hold (names, sizes, links), so an
# upgrade of Wine or of its libraries makes a new one. Times are left out:
# installing the toolchain runs a trigger of Wine's that copies a DLL there
# again, unchanged.
root_folder() {
    local key
    key="$( (declare -f build_root first_boot; echo "$root_folders $root_modules"
        cat "$root/scripts/guest-init.sh" "$root/scripts/guest-initramfs.sh"
        dpkg-query -W -f='${Package}:${Architecture} ${Version}\n' 2>/dev/null | grep -E ':i386 |^(lib)?wine'
        find $root_folders -printf '%p %s %m %l\n' 2>/dev/null) |
        sha256sum | cut -c1-12)"
    echo "$cache/root-$key"
}

image_folder() {
    local key
    key="$( (declare -f build_image first_boot; echo "$packages"; cat "$root/scripts/guest-init.sh") |
        sha256sum | cut -c1-12)"
    echo "$cache/guest-$key"
}

ensure_image() {
    image="$(image_folder)"
    mkdir -p "$cache"
    exec 9>"$cache/lock"
    flock -n 9 || { say "waiting for the guest being made in the background (log: $cache/ahead.log)"; flock 9; }
    [ -f "$image/root.img" ] || build_image
    touch "$image"
    # Images of other recipes that no checkout has used for a week.
    find "$cache" -mindepth 1 -maxdepth 1 -name 'guest-*' ! -path "$image" -mtime +7 \
        -exec $SUDO rm -rf {} + 2>/dev/null
    flock -u 9
}

# ensure_guest: sets guest to the folder of the guest to boot, made first
# unless the cache holds it: the machine-root guest, or the image with
# TQ_GUEST_ROOT=image.
ensure_guest() {
    if [ "${TQ_GUEST_ROOT:-machine}" = image ]; then
        ensure_image
        guest="$image"
        return
    fi
    guest="$(root_folder)"
    mkdir -p "$cache"
    exec 8>"$cache/root.lock"
    flock -n 8 || { say "waiting for the guest being made in the background (log: $cache/ahead.log)"; flock 8; }
    [ -f "$guest/prefix.img" ] || build_root
    touch "$guest"
    find "$cache" -mindepth 1 -maxdepth 1 -name 'root-*' ! -path "$guest" -mtime +7 \
        -exec rm -rf {} + 2>/dev/null
    flock -u 8
}

case "${1:-}" in
status)
    if [ "${TQ_GUEST_ROOT:-machine}" = image ]; then ready="$(image_folder)/root.img"; else ready="$(root_folder)/prefix.img"; fi
    if [ -f "$ready" ]; then echo ready; else echo missing; fi
    ;;
image)
    ensure_guest
    echo "$guest"
    ;;
ahead)
    # Unless the cache holds the guest of this recipe, it is made by a
    # process of its own, which outlives the caller; a command that needs the
    # guest meanwhile waits for it (ensure_guest's lock), and makes it itself
    # should that process have failed.
    [ "$(bash "$root/scripts/guest.sh" status)" = ready ] && exit 0
    mkdir -p "$cache"
    # Being made already (its lock is held): nothing more to start.
    if [ "${TQ_GUEST_ROOT:-machine}" = image ]; then exec 7>"$cache/lock"; else exec 7>"$cache/root.lock"; fi
    flock -n 7 || exit 0
    exec 7>&-
    say "making the guest in the background while the build runs (log: $cache/ahead.log)"
    setsid nohup bash "$root/scripts/guest.sh" image </dev/null >"$cache/ahead.log" 2>&1 &
    ;;
run)
    shift
    [ "$#" -gt 0 ] || die "usage: guest.sh run COMMAND..."
    case "$PWD/" in
    "$root"/*) ;;
    *) die "the current folder $PWD is outside the checkout $root" ;;
    esac
    ensure_guest
    ctl="$(mktemp -d)"
    trap 'rm -rf "$ctl"' EXIT
    echo "$root" >"$ctl/src"
    {
        printf 'cd %q || exit 125\n' "$PWD"
        # The caller's settings for what runs in the guest; Wine's prefix is
        # the guest's own.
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
    boot "$guest" "$ctl" on
    exit $?
    ;;
*)
    die "usage: guest.sh status | guest.sh image | guest.sh ahead | guest.sh run COMMAND..."
    ;;
esac
