#!/usr/bin/env bash
# The natively built checker: the examples pass, and a bad field is reported
# with the plug-in's message and its place.
set -euo pipefail
check="$1" examples="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

"$check" "$examples" >"$dir/out.txt" || { cat "$dir/out.txt"; exit 1; }
grep -q "Result: the plug-in loads these files (0 warnings)." "$dir/out.txt"

printf '[TARQUELL]\nWeaponID=2\n' >"$dir/tarquell.ini"
printf '0 0 0 0 1 1.0 Pistol\n0 0 x 0 1 1.0 Shotgun\n' >"$dir/weapons.txt"
status=0
"$check" "$dir" >"$dir/out.txt" || status=$?
[ "$status" -eq 1 ] || { echo "exit status $status, expected 1"; cat "$dir/out.txt"; exit 1; }
grep -qF 'error: "weapons.txt" format is not correct.' "$dir/out.txt"
grep -qF 'weapons.txt:2:5: record 1 (weapon type 1), field 3, physics type' "$dir/out.txt"
echo "native checker: as expected"
