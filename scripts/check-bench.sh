#!/usr/bin/env bash
# The modders' checker (built natively, build/native) on 100,000 weapon types:
# a valid folder, then one mistake at the start, the middle and the end of
# each table. Prints the time of each run, asserts nothing. make bench runs
# it after the plug-in's figures; it runs alone too (after make native).
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
check="$root/build/native/tools/check/tarquell-check"
work="$root/build/bench/check"
n="${BENCH_CHECK_N:-100000}"
[ -x "$check" ] || { echo "check bench: $check is missing; run make native first"; exit 1; }

rm -rf "$work" && mkdir -p "$work/valid"
printf '[TARQUELL]\r\nWeaponID=%d\r\nWeaponData=%d\r\nProxySound=1\r\n' "$n" $((n + 22)) >"$work/valid/tarquell.ini"
# Names in letters only, so that they can label the sound entries.
letters='function name(i,  s) { s = ""; do { s = sprintf("%c", 97 + i % 26) s; i = int(i / 26) } while (i > 0); return "Weapon-" s }'
awk -v n="$n" "$letters"' BEGIN { for (i = 0; i < n; ++i) printf "%d 0 0 %d %d 1.0 %s\r\n", i % 5, i % 6, i % 5 + 1, name(i) }' \
    >"$work/valid/weapons.txt"
awk -v n="$n" "$letters"' BEGIN { for (i = 0; i < n; ++i) printf "%s %s\r\n", name(i), i % 2 ? "4 0.5" : "2 1.0 0.8 23 24" }' \
    >"$work/valid/weaponsound.txt"

# run NAME: the checker on the folder NAME, timed.
TIMEFORMAT='%R s (CPU %U s + %S s)'
run() {
    local t
    t=$( { time "$check" "$work/$1" >"$work/$1.out" 2>&1; } 2>&1 )
    printf '  %-50s %s, %s\n' "$2" "$t" "$(grep -c ': error: \|: warning: ' "$work/$1.out") findings"
}

# mistake NAME FILE LINE SED: a copy of the valid folder with line LINE of FILE changed.
mistake() {
    mkdir -p "$work/$1" && cp "$work/valid/"* "$work/$1/"
    sed -i "$3s/$4/" "$work/$1/$2"
}

echo "== 6. tarquell-check (native, outside Wine) on $n weapon types (goal: valid well under 1 s, one mistake under 2 s)"
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
run valid "a valid folder"
for at in 1 $((n / 2)) "$n"; do
    mistake "comma$at" weapons.txt "$at" '1\.0 /1,5 '
    run "comma$at" "weapons.txt: a decimal comma on line $at"
    mistake "extra$at" weaponsound.txt "$at" '\r$/ 12\r'
    run "extra$at" "weaponsound.txt: a number too many on line $at"
done
