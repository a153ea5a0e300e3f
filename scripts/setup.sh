#!/usr/bin/env bash
# Brings a Debian 12 machine to everything the build, the tests, the package
# and the benchmarks use; installs only what is missing.
#   setup.sh        cross toolchain (mingw-w64 i686, nasm), cmake, GoogleTest's
#                   sources, g++ for the native checker, zip and unzip, Wine
#                   (i386 architecture, wine32) and, on a machine that cannot
#                   run 32-bit programs, what makes the test guest
#                   (qemu-system-x86, kmod, busybox-static, cpio, e2fsprogs;
#                   debootstrap for the guest image that TQ_GUEST_ROOT=image
#                   asks for); there it then starts making the guest in
#                   the background (guest.sh ahead), while the build runs
#   setup.sh tests  the SARIF validator that the checker's tests run
#   setup.sh fuzz   clang with its sanitizer and libFuzzer runtimes
# Says in one line when Wine has to run in the test guest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=machine.sh
. "$root/scripts/machine.sh"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
updated=0
install() {
    local need=() p
    for p in "$@"; do have_pkg "$p" || need+=("$p"); done
    [ "${#need[@]}" -gt 0 ] || return 0
    echo "setup: installing ${need[*]}"
    if [ "$updated" -eq 0 ]; then
        $SUDO apt-get update -qq
        updated=1
    fi
    $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
}

# Does a libFuzzer target with the sanitizers link?
fuzzer_links() {
    local dir rc
    dir=$(mktemp -d)
    printf '%s\n' '#include <stddef.h>' '#include <stdint.h>' \
        'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }' >"$dir/t.cpp"
    clang++ -fsanitize=fuzzer,address,undefined "$dir/t.cpp" -o "$dir/t" >/dev/null 2>&1
    rc=$?
    rm -rf "$dir"
    return $rc
}

if [ "${1:-}" = tests ]; then
    # The SARIF validator that the checker's tests run (tools/check/tests): the
    # format maintainers' multitool from the npm registry, at a pinned version,
    # kept in the cache beside the test guest (make clean keeps it). Its
    # install script only sets the run bit of the program, which is done here.
    sarif_version=5.7.0
    sarif_dir="${TQ_SARIF_CACHE:-$HOME/.cache/tarquell/sarif-multitool-$sarif_version}"
    sarif_tool="$sarif_dir/node_modules/@microsoft/sarif-multitool-linux/Sarif.Multitool"
    if [ ! -x "$sarif_tool" ] && [ "$(uname -m)" = x86_64 ]; then
        if { command -v npm >/dev/null || install nodejs npm; } && mkdir -p "$sarif_dir" &&
            (cd "$sarif_dir" && npm install --prefix . --no-audit --no-fund --ignore-scripts \
                "@microsoft/sarif-multitool@$sarif_version" >/dev/null 2>&1) && [ -f "$sarif_tool" ]; then
            chmod u+x "$sarif_tool"
        else
            echo "setup: the SARIF validator could not be installed from the npm registry; its test will be skipped" >&2
        fi
    fi
    exit 0
fi

if [ "${1:-}" = fuzz ]; then
    install clang cmake make
    if ! fuzzer_links; then
        # The runtimes come in the package of clang's own major version.
        install "libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev"
        fuzzer_links || { echo "setup: clang++ still cannot link -fsanitize=fuzzer" >&2; exit 1; }
    fi
    exit 0
fi

guest=0
if use_guest; then
    guest=1
    guest_notice
fi
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
    updated=0
fi
# Wine is installed here even where it cannot run: the test guest boots this
# machine's own root. There the install scripts of a few i386 packages cannot
# run their own i386 programs (glib's schema and module caches, which Wine
# does not use) and go on without them; should one stop at such a step, dpkg
# is brought back to a consistent state, so that apt works on and a later run
# of this script finds everything in place.
wine_installed=1
install wine wine32:i386 || wine_installed=0
if [ "$guest" -eq 1 ]; then
    install qemu-system-x86 e2fsprogs kmod busybox-static cpio debootstrap
    if [ -n "$($SUDO dpkg --audit 2>/dev/null)" ]; then
        $SUDO dpkg --configure -a >/dev/null 2>&1 || true
    fi
    if [ -n "$($SUDO dpkg --audit 2>/dev/null)" ] || ! have_pkg wine32:i386; then
        $SUDO dpkg --audit >&2 || true
        echo "setup: Wine's packages could not be installed and configured (above)" >&2
        exit 1
    fi
elif [ "$wine_installed" -eq 0 ]; then
    exit 1
fi

# The guest is made in the background while the toolchain is installed and
# the build runs (none of which changes what it copies); the first command
# that runs in it waits for it.
if [ "$guest" -eq 1 ]; then
    bash "$root/scripts/guest.sh" ahead
fi
install g++-mingw-w64-i686 nasm cmake make g++ googletest zip unzip patch
