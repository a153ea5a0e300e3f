#!/usr/bin/env bash
# Brings a Debian machine to a working cross toolchain: i386 architecture,
# mingw-w64 (i686), nasm, wine and wine32, and a native g++ for the checker. Idempotent: installs only what is missing.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
    updated=0
else
    updated=1
fi

for p in g++-mingw-w64-i686 nasm wine wine32:i386 cmake make g++ zip unzip; do
    have_pkg "$p" || need+=("$p")
done

if [ "${#need[@]}" -eq 0 ]; then
    exit 0
fi

echo "setup: installing ${need[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
echo "setup: done"
