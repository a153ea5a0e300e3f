#!/usr/bin/env bash
# Benchmarks of the plug-in: prints figures beside their goals, asserts nothing.
#   1. every hook path entered from a host-like call chain: time stamp
#      counter ticks and instructions per pass of the plug-in's hook, beside
#      the literal hook of the documented design and a bare trip through the
#      same splice site (instructions only where this machine cannot run
#      32-bit programs, so that Wine runs in an emulator: TQ_IN_GUEST=1)
#   2. install time (LoadLibraryA of tarquell.asi minus that of an empty DLL)
#      with the defaults, every feature at N = 47 and every feature at N = 10000
#   3. size, imports and exports of tarquell.asi
#   4. process CPU time while the game idles after the install, with the table
#      watcher (ReloadTables=1) and without
# Run through scripts/with-wine.sh (make bench does), so that every Wine
# process finds a running wineserver. BENCH_RUNS sets the processes per
# install configuration (default 11), BENCH_PASSES the passes per sample.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/mingw"
work="$root/build/bench"
exe="$build/tools/bench/bench.exe"
empty="$build/tools/bench/empty.dll"
warm="$build/tools/bench/warm.dll"
asi="$build/tarquell.asi"
runs="${BENCH_RUNS:-11}"
passes="${BENCH_PASSES:-100}"

for f in "$exe" "$empty" "$warm" "$asi"; do
    [ -f "$f" ] || { echo "bench: $f is missing; build first (make bench builds)"; exit 1; }
done

# folder NAME COUNT [KEY=VALUE...]: a game folder with the bench host, the
# plug-in, the empty DLLs, the settings file and COUNT records in each table.
folder() {
    local dir="$work/$1" count="$2"
    shift 2
    rm -rf "$dir" && mkdir -p "$dir"
    cp "$exe" "$asi" "$empty" "$warm" "$dir/"
    { echo "[TARQUELL]"; for kv in "$@"; do echo "$kv"; done; } >"$dir/tarquell.ini"
    (cd "$dir" && wine bench.exe files "$count" </dev/null)
}

# every N: every settings key on, tables large enough for N weapon types.
every() {
    local n="$1" data=$(( $1 + 23 > 69 ? $1 + 23 : 69 ))
    echo WeaponModel="$n" WeaponID="$n" ProxyFireType=1 ProxyProjectType=1 ProxyPhysicType=1 \
         ProxyExplodeType=1 ProxyCrosshair=1 ProxyAimingZoom=1 ProxySound=1 WeaponData="$data"
}

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) before the run"
if [ "${TQ_IN_GUEST:-0}" = 1 ]; then
    echo "emulator: this run is inside the test guest (software emulation of x86): its ticks and times mean nothing; the hook paths show instruction counts only"
fi
echo
echo "== 1. Hook paths, plug-in loaded with every feature on at N = 47: ours beside the literal design and a bare trip"
# shellcheck disable=SC2046
folder hooks 47 $(every 47)
if [ "${TQ_IN_GUEST:-0}" = 1 ]; then
    (cd "$work/hooks" && wine bench.exe counts </dev/null)
else
    (cd "$work/hooks" && wine bench.exe hooks "$passes" </dev/null)
fi
echo

echo "== 2. Install time: LoadLibraryA(tarquell.asi) minus LoadLibraryA(empty.dll) in one process,"
echo "      median of $runs processes (fastest beside it); wall time, so other load on the machine counts"
printf '%-22s %11s %11s %11s %11s %10s  %s\n' configuration "install us" "(fastest)" "plugin us" "empty us" goal check
install_row() {
    local name="$1" goal="$2" dir="$work/$1" out i
    out="$dir/runs.txt"
    : >"$out"
    for ((i = 0; i < runs; ++i)); do
        (cd "$dir" && wine bench.exe load </dev/null) >>"$out" 2>&1
    done
    awk -v name="$name" -v goal="$goal" '
        function med(a, n,   i, j, t) {
            for (i = 2; i <= n; ++i) for (j = i; j > 1 && a[j-1] > a[j]; --j) { t = a[j]; a[j] = a[j-1]; a[j-1] = t }
            return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
        }
        /^load / {
            for (k = 2; k <= NF; ++k) { split($k, kv, "="); v[kv[1]] = kv[2] }
            ++n; inst[n] = v["install_us"]; plug[n] = v["plugin_us"]; emp[n] = v["empty_us"]
            boxes += v["boxes"]; changed = v["changed"]
            next
        }
        /./ { other = other " [" $0 "]" }
        END {
            g = goal == "-" ? "-" : "< " goal " ms"
            if (!n) { printf "%-22s %11s %11s %11s %11s %10s  no run finished:%s\n", name, "-", "-", "-", "-", g, other; exit }
            i = med(inst, n); p = med(plug, n); e = med(emp, n); fastest = inst[1]
            verdict = goal == "-" ? "" : (i < goal * 1000 ? "within, " : "over, ")
            printf "%-22s %11.1f %11.1f %11.1f %11.1f %10s  %s%d runs, %d host bytes changed%s\n", name, i, fastest,
                   p, e, g, verdict, n, changed, (boxes ? ", MESSAGE BOXES SHOWN" : "")
        }' "$out"
}
folder install-defaults 47
# shellcheck disable=SC2046
folder install-every-47 47 $(every 47)
# shellcheck disable=SC2046
folder install-every-10000 10000 $(every 10000)
install_row install-defaults 1
install_row install-every-47 -
install_row install-every-10000 20
echo

echo "== 3. tarquell.asi (goal: at most 64 KB; imports only KERNEL32, USER32, msvcrt; no exports)"
size=$(stat -c %s "$asi")
awk -v s="$size" 'BEGIN { printf "size: %d bytes (%.1f KB) -- %s\n", s, s / 1024, s <= 65536 ? "within" : "over" }'
i686-w64-mingw32-objdump -p "$asi" | awk '
    /DLL Name:/ { dll = $3; dlls = dlls " " dll; next }
    dll && /^\t[0-9a-f]+\t *[0-9]+ / { fn[dll] = fn[dll] " " $NF; ++count[dll]; next }
    /^$/ { dll = "" }
    /^The Export Tables/ { edata = 1 }
    edata && /^Number in:/ { innumber = 1; next }
    innumber && /Export Address Table/ { exports = ($NF ~ /^0+$/) ? 0 : "0x" $NF; innumber = 0 }
    END {
        n = split(dlls, d, " ")
        for (i = 1; i <= n; ++i) {
            other = other (d[i] ~ /^(KERNEL32|USER32|msvcrt)\.dll$/ ? "" : " " d[i])
            printf "imports %s (%d):%s\n", d[i], count[d[i]], fn[d[i]]
        }
        printf "imported DLLs:%s -- %s\n", dlls, (other == "" ? "only the three allowed" : "also" other)
        if (!edata) print "exports: none (no export directory)"
        else if (exports == 0) print "exports: none (the export directory that the linker leaves is empty)"
        else printf "exports: %s entries -- over\n", exports
    }'
echo

echo "== 4. At rest: process CPU time in ${BENCH_IDLE:-10} s of sleep, a second after the install (the"
echo "      table watcher waits on a change notification for the data folder; the clock ticks in 10 ms)"
folder idle-off 47 ProxySound=1
folder idle-watch 47 ProxySound=1 ReloadTables=1
for name in idle-off idle-watch; do
    printf '%-22s %s\n' "$name" "$(cd "$work/$name" && wine bench.exe idle "${BENCH_IDLE:-10}" </dev/null)"
done
echo

scans="${BENCH_SCANS:-10}"
echo "== 5. Thread scan of a sound reload: game threads suspended per reload and the longest hold of one,"
echo "      over $scans reloads of one changed entry while a thread passes through the sound and zoom hooks"
dir="$work/scan"
rm -rf "$dir" && mkdir -p "$dir"
cp "$build/tools/simhost/simhost.exe" "$asi" "$dir/"
printf '[TARQUELL]\r\nWeaponID=2\r\nProxyAimingZoom=1\r\nProxySound=1\r\nWriteLog=1\r\nReloadTables=1\r\n' >"$dir/tarquell.ini"
printf '0 0 0 0 0 1.5 A\n0 0 0 0 0 2.5 B\n' >"$dir/weapons.txt"
printf '0\n4 0.5\n' >"$dir/weaponsound.txt"
{
    echo "load tarquell.asi"
    echo "stress 1 1"
    for ((i = 1; i <= scans; ++i)); do
        echo "write weaponsound.txt 0\\n4 0.$((i % 2 + 6))"
        echo "waitlog 90000 $i entries read, 1 entry changed"
    done
    echo "stressend"
} >"$dir/script.txt"
(cd "$dir" && wine simhost.exe script.txt </dev/null) >"$dir/report.txt" 2>&1
tr -d '\r' <"$dir/tarquell.log" | awk -v guest="${TQ_IN_GUEST:-0}" -v want="$scans" '
    / thread scan: / {
        for (k = 1; k <= NF; ++k) { if ($k ~ /^suspension/) s = $(k - 1); if ($k == "us") h = $(k - 1) }
        ++n; sum += s; if (n == 1 || s < lo) lo = s; if (s > hi) hi = s; if (h > hold) hold = h
    }
    END {
        if (!n) { printf "no reload applied (see %s)\n", "build/bench/scan/report.txt"; exit }
        printf "reloads applied: %d of %d\nsuspensions per reload: %.1f on average (%d to %d)\n", n, want, sum / n, lo, hi
        if (guest == 1) print "longest hold: not shown (the test guest emulates x86: its clock means nothing here)"
        else printf "longest hold of a game thread: %d us (goal: a few microseconds; the scan runs at the highest priority)\n", hold
    }'
