#!/usr/bin/env bash
# Lays out a game folder with the simulated host, the plug-in and the files of
# examples/, then loads the plug-in there and prints the install report.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/mingw"
game="$root/build/run"

rm -rf "$game" && mkdir -p "$game"
cp "$build/tools/simhost/simhost.exe" "$build/tarquell.asi" "$game/"
cp "$root"/examples/* "$game/"
cp "$root/scripts/run-example.txt" "$game/script.txt"
cd "$game"
wine simhost.exe script.txt
