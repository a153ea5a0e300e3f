#!/usr/bin/env bash
# Builds the release package tarquell-<version>.zip: the plug-in, the checker,
# the three example files and the README for players and modders, all at the
# top of the archive, text files with Windows line ends.
#   package.sh [BUILD_DIR [OUT_DIR]]   (defaults: build/mingw, dist)
# Prints the path of the archive.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/mingw}"
out="${2:-$root/dist}"

version="$(sed -n 's/^project(Tarquell VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
[ -n "$version" ] || { echo "package: no version in CMakeLists.txt" >&2; exit 1; }
for f in "$build/tarquell.asi" "$build/tools/check/tarquell-check.exe"; do
    [ -f "$f" ] || { echo "package: $f is missing; build first" >&2; exit 1; }
done

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
cp "$build/tarquell.asi" "$build/tools/check/tarquell-check.exe" "$stage/"
for f in "$root/examples/tarquell.ini" "$root/examples/weapons.txt" \
         "$root/examples/weaponsound.txt" "$root/package/README.txt"; do
    sed 's/\r*$/\r/' "$f" >"$stage/$(basename "$f")"
done

mkdir -p "$out"
zip="$(cd "$out" && pwd)/tarquell-$version.zip"
rm -f "$zip"
(cd "$stage" && zip -q -X "$zip" tarquell.asi tarquell-check.exe tarquell.ini weapons.txt \
    weaponsound.txt README.txt)
echo "$zip"
