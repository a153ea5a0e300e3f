#!/bin/busybox sh
# Process 1 of the initramfs of the machine-root guest (scripts/guest.sh):
# loads the modules listed in /modules/order, makes the root from this
# machine's own root (the read-only 9p share tqroot) under an overlay whose
# writes go to memory, lays over it the folders that the files disk (vda)
# holds (listed in its /.tq-folders) and mounts Wine's prefix disk (vdb) at
# /root/wineprefix, then hands over to the guest's init (/tq-init, that is
# scripts/guest-init.sh) in that root.
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
# What a system's own initramfs lays in /dev: a shell's process substitution
# (<(...)) opens /dev/fd/N.
ln -sf /proc/self/fd /dev/fd
ln -sf /proc/self/fd/0 /dev/stdin
ln -sf /proc/self/fd/1 /dev/stdout
ln -sf /proc/self/fd/2 /dev/stderr

fail() {
    echo "guest-initramfs: $*" >/dev/console
    poweroff -f
    sleep 30
}

while read -r module; do insmod "/modules/$module" 2>/dev/null; done </modules/order
modules=""
for arg in $(cat /proc/cmdline); do
    case "$arg" in tq.modules=*) modules="${arg#tq.modules=}" ;; esac
done

mkdir -p /lower /rw /new /files
# This machine's root does not change while the guest runs: cached entries
# and pages spare a round trip to the host on every lookup.
mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144,cache=loose,ro tqroot /lower ||
    fail "this machine's root (9p share tqroot) could not be mounted"
mount -t tmpfs -o mode=0755 tmpfs /rw && mkdir /rw/upper /rw/work
mount -t overlay -o lowerdir=/lower,upperdir=/rw/upper,workdir=/rw/work overlay /new ||
    fail "the overlay over this machine's root could not be mounted"
# 9p keeps no copy of a symbolic link: every path through one asks the host
# again. Those at the top of the root and of /etc (/lib, /bin,
# /etc/localtime...), which most paths go through, are made again in memory.
find /lower /lower/etc -maxdepth 1 -type l | while read -r link; do
    target="$(readlink "$link")" && rm -f "/new${link#/lower}" && ln -s "$target" "/new${link#/lower}"
done
mount -t ext4 -o ro /dev/vda /files || fail "the files disk could not be mounted"
while read -r folder; do
    mkdir -p "/new$folder" && mount --bind "/files$folder" "/new$folder" ||
        fail "$folder of the files disk could not be laid over the root"
done </files/.tq-folders
mkdir -p /new/root/wineprefix
mount -t ext4 /dev/vdb /new/root/wineprefix || fail "Wine's prefix disk could not be mounted"
# The kernel's modules, for modprobe in the guest.
if [ -n "$modules" ] && [ -d "/new$modules" ]; then
    mkdir -p "/new/lib/modules/$(uname -r)" &&
        mount --bind "/new$modules" "/new/lib/modules/$(uname -r)"
fi
cp /tq-init /new/tq-init && chmod 755 /new/tq-init || fail "the guest's init could not be put in its root"

umount /proc /sys
mount --move /dev /new/dev
exec switch_root /new /tq-init
