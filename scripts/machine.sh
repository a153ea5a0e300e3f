# Sourced by the scripts that run 32-bit code: finds out whether this machine
# runs 32-bit programs, and so whether Wine runs here or in the test guest.
#   TQ_GUEST=1  always take the guest path (to test it on any machine)
#   TQ_GUEST=0  never take it
#   unset       take it when a 32-bit program cannot run here

# runs_32bit: true when a minimal i386 Linux program (exit(7) through int 0x80,
# 93 bytes) runs. A kernel without IA-32 emulation refuses it with "Exec
# format error"; nothing else is needed to find that out.
runs_32bit() {
    local dir probe status
    dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build"
    mkdir -p "$dir"
    probe="$(mktemp "$dir/.probe32.XXXXXX")"
    printf '\177ELF\001\001\001\000\000\000\000\000\000\000\000\000\002\000\003\000\001\000\000\000\124\200\004\010\064\000\000\000\000\000\000\000\000\000\000\000\064\000\040\000\001\000\000\000\000\000\000\000\001\000\000\000\000\000\000\000\000\200\004\010\000\200\004\010\135\000\000\000\135\000\000\000\005\000\000\000\000\020\000\000\061\333\263\007\061\300\100\315\200' >"$probe"
    chmod +x "$probe"
    "$probe" 2>/dev/null
    status=$?
    rm -f "$probe"
    [ "$status" -eq 7 ] && ! i386_emulated
}

# i386_emulated: true when i386 programs are handed to a user-mode emulator
# (binfmt_misc) instead of the kernel's own loader. The probe then runs, but
# Wine under such an emulator does not work in any useful time.
i386_emulated() {
    local entry
    [ "$(cat /proc/sys/fs/binfmt_misc/status 2>/dev/null)" = enabled ] || return 1
    for entry in /proc/sys/fs/binfmt_misc/*; do
        case "${entry##*/}" in register | status) continue ;; esac
        grep -qx enabled "$entry" 2>/dev/null &&
            grep -q '^magic 7f454c460101010000000000000000000200030' "$entry" 2>/dev/null && return 0
    done
    return 1
}

# use_guest: true when Wine must run inside the test guest.
use_guest() {
    case "${TQ_GUEST:-}" in
    1) return 0 ;;
    0) return 1 ;;
    esac
    ! runs_32bit
}

guest_notice() {
    local state what="this machine's own root" minutes=3
    if [ "${TQ_GUEST_ROOT:-machine}" = image ]; then what="a Debian image"; minutes=6; fi
    case "$(bash "$(dirname "${BASH_SOURCE[0]}")/guest.sh" status 2>/dev/null)" in
    ready) state="it is ready" ;;
    *) state="it is not made yet: the first run that needs Wine makes it once, about $minutes minutes" ;;
    esac
    if [ "${TQ_GUEST:-}" = 1 ]; then
        echo "tarquell: TQ_GUEST=1: Wine runs inside an x86-64 guest of $what under qemu-system-x86_64 (software emulation, slow); $state"
    else
        echo "tarquell: this machine cannot run 32-bit programs (its kernel has no IA-32 emulation): Wine runs inside an x86-64 guest of $what under qemu-system-x86_64 (software emulation, slow); $state"
    fi
}

# mirror: the Debian mirror of this machine's apt sources (TQ_DEBIAN_MIRROR
# if set, else deb.debian.org), for the roots that debootstrap makes.
mirror() {
    if [ -n "${TQ_DEBIAN_MIRROR:-}" ]; then echo "$TQ_DEBIAN_MIRROR"; return; fi
    local m
    m="$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
        sed -n 's|^URIs:[[:space:]]*\([^[:space:]]*/debian\)/*$|\1|p' | head -n 1)"
    [ -n "$m" ] || m="$(sed -n 's|^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]*/debian\)/*[[:space:]]\+bookworm[[:space:]].*|\2|p' \
        /etc/apt/sources.list 2>/dev/null | head -n 1)"
    echo "${m:-http://deb.debian.org/debian}"
}
