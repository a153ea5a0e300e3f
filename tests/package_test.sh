#!/usr/bin/env bash
# The release package: it holds exactly the plug-in, the checker, the three
# example files and the README; the plug-in exports nothing and imports only
# system DLLs, the checker needs no runtime DLLs either; and the checker in
# the package passes the example files in the package.
#   package_test.sh BUILD_DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=$((failed + 1)); }

zip="$(bash "$root/scripts/package.sh" "$build" "$work")"
version="$(sed -n 's/^project(Tarquell VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
[ "$(basename "$zip")" = "tarquell-$version.zip" ] || fail "archive named $(basename "$zip")"

listed="$(unzip -Z1 "$zip" | sort | tr '\n' ' ')"
expected="README.txt tarquell-check.exe tarquell.asi tarquell.ini weapons.txt weaponsound.txt "
[ "$listed" = "$expected" ] || fail "archive holds: $listed"

mkdir "$work/game"
unzip -q "$zip" -d "$work/game"

# Import and export tables, as the loader sees them.
imports() { i686-w64-mingw32-objdump -p "$1" | sed -n 's/^\tDLL Name: //p' | sort -u | tr '\n' ' '; }
asi="$work/game/tarquell.asi"
[ "$(imports "$asi")" = "KERNEL32.dll USER32.dll msvcrt.dll " ] || fail "plug-in imports: $(imports "$asi")"
# The linker leaves an export directory; it must name no function.
headers="$(i686-w64-mingw32-objdump -p "$asi")"
counts="$(sed -n '/^Number in:/,/^Table Addresses/s/^\t.*Table[ \t]*\([0-9a-fA-F]*\)$/\1/p' <<<"$headers" | tr '\n' ' ')"
case "$counts" in
"" | "00000000 00000000 ") ;;
*) fail "the plug-in exports functions: $counts" ;;
esac
for dll in $(imports "$work/game/tarquell-check.exe"); do
    case "$dll" in
    KERNEL32.dll | msvcrt.dll | USER32.dll | ADVAPI32.dll) ;;
    *) fail "checker imports $dll" ;;
    esac
done

# The packaged checker on the packaged files, in the folder where they were unpacked.
if out="$(cd "$work/game" && wine tarquell-check.exe 2>&1)"; then
    grep -q "Result: the plug-in loads these files (0 warnings)." <<<"$out" ||
        fail "checker on the packaged files: $out"
else
    fail "checker on the packaged files exited $?: $out"
fi

[ "$failed" -eq 0 ] || exit 1
echo "package: $(basename "$zip") as it should be"
