#!/bin/sh
# Process 1 of the test guest. Mounts what a shell needs, the control share
# (at /tq: the command, its output, its status) and the checkout (at the path
# that /tq/src names, the same path as on the machine), runs /tq/cmd once,
# writes its exit status to /tq/status and powers the guest off.
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export HOME=/root LANG=C.UTF-8 TERM=dumb

# The initramfs may have mounted some of these already.
mount -t proc proc /proc 2>/dev/null
mount -t sysfs sysfs /sys 2>/dev/null
mount -t devtmpfs devtmpfs /dev 2>/dev/null
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /dev/shm
mount -t tmpfs tmpfs /run
mount -t tmpfs tmpfs /tmp
hostname tqguest

modprobe 9pnet_virtio
modprobe 9p
opts=trans=virtio,version=9p2000.L,msize=262144
mkdir -p /tq
mount -t 9p -o "$opts" tqctl /tq
echo up >/tq/booted

src="$(cat /tq/src)"
mkdir -p "$src"
# The checkout is read much and written little (test logs): cached pages.
if mount -t 9p -o "$opts,cache=loose" tqsrc "$src"; then
    bash /tq/cmd >/tq/out 2>&1 </dev/null
    status=$?
    sync
    umount "$src"
else
    echo "guest: the checkout could not be mounted at $src" >/tq/out
    status=125
fi
echo "$status" >/tq/status
sync
umount /tq
echo o >/proc/sysrq-trigger
sleep 30
