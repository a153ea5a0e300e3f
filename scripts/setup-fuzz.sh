#!/usr/bin/env bash
# Brings a Debian machine to what the native fuzz targets need: clang with its
# sanitizer and libFuzzer runtimes (libclang-rt-<version>-dev), cmake and make.
# Idempotent: installs only what is missing.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
updated=0
install() {
    echo "setup-fuzz: installing $*"
    if [ "$updated" -eq 0 ]; then
        $SUDO apt-get update -qq
        updated=1
    fi
    $SUDO apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}

need=()
for p in clang cmake make; do
    have_pkg "$p" || need+=("$p")
done
if [ "${#need[@]}" -gt 0 ]; then install "${need[@]}"; fi

# Does a libFuzzer target with the sanitizers link?
links() {
    local dir
    dir=$(mktemp -d)
    printf '%s\n' '#include <stddef.h>' '#include <stdint.h>' \
        'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }' >"$dir/t.cpp"
    clang++ -fsanitize=fuzzer,address,undefined "$dir/t.cpp" -o "$dir/t" >/dev/null 2>&1
    local rc=$?
    rm -rf "$dir"
    return $rc
}

if ! links; then
    # The runtimes come in the package of clang's own major version.
    major=$(clang++ -dumpversion | cut -d. -f1)
    install "libclang-rt-${major}-dev"
    links || { echo "setup-fuzz: clang++ still cannot link -fsanitize=fuzzer" >&2; exit 1; }
fi
