#!/usr/bin/env bash
# Lays out a game folder with the simulated host, the plug-in and the files of
# examples/, loads the plug-in there, runs the hooks of scripts/run-example.txt
# and prints what happened in a dozen lines, drawn from the host's report and
# the plug-in's own log (WriteLog=1 for this run). DETAIL=1 prints the whole
# report after it: every changed host byte and every hook run (make run
# DETAIL=1 sets TQ_DETAIL, which reaches the test guest too).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/mingw"
game="$root/build/run"

rm -rf "$game" && mkdir -p "$game"
cp "$build/tools/simhost/simhost.exe" "$build/tarquell.asi" "$game/"
cp "$root"/examples/* "$game/"
cp "$root/scripts/run-example.txt" "$game/script.txt"
# The log is the plug-in's own account of the start: on for this run.
sed -i 's/^WriteLog=.*/WriteLog=1/' "$game/tarquell.ini"
grep -q '^WriteLog=1' "$game/tarquell.ini" || printf 'WriteLog=1\r\n' >>"$game/tarquell.ini"
cd "$game"
status=0
wine simhost.exe script.txt >report.txt 2>&1 || status=$?

where="Wine on this machine"
[ "${TQ_IN_GUEST:-0}" = 1 ] && where="Wine in the test guest (this machine cannot run 32-bit programs)"
touch tarquell.log
tr -d '\r' <tarquell.log | awk -v where="$where" -v status="$status" -v report="$game/report.txt" '
    function add(list, item) { return list == "" ? item : list ", " item }
    FNR == 1 { file++ }
    file == 1 && /^setting / { sub(/^setting /, ""); settings = add(settings, $0); next }
    file == 1 && /^weapon types N=/ { n = substr($0, 16); next }
    file == 1 && /^group / {
        sub(/^group /, "")
        if (/: applied/) {
            rows = 1
            if (match($0, /\(([0-9]+) rows\)/)) rows = substr($0, RSTART + 1, RLENGTH - 7) + 0
            sub(/: applied.*/, "")
            if (!($0 in groupRows)) order[++nApplied] = $0
            groupRows[$0] += rows
        }
        else if (/differed and the player went on/) { sub(/: skipped.*/, ""); prompted = add(prompted, $0) }
        else if (/: skipped, /) { sub(/: skipped, .*/, ""); skipped = add(skipped, $0) }
        next
    }
    file == 1 && /^write / { sub(/^write /, ""); sub(/: applied.*/, ""); unchecked = add(unchecked, $0); next }
    file == 1 && /^file .*: found in / { f = $0; sub(/.*: found in /, "", f); folders[f] = 1; next }
    file == 1 && /^file / { sub(/^file /, ""); tables = add(tables, $0); next }
    file == 1 && /^stop: / { stop = substr($0, 7); next }
    file == 1 && /^start: done/ { done = 1; next }
    file == 2 && /^change / {
        ++changes
        if (/ jump=/) {
            l = $0; sub(/^[^[]*\[/, "", l); sub(/\].*/, "", l)
            if (!(l in hookCount)) hookOrder[++nHookLabels] = l
            ++hookCount[l]; ++nHooks
        }
        next
    }
    file == 2 && /^msgbox / { ++boxes; t = $0; sub(/.* text="/, "", t); sub(/"$/, "", t); boxText = add(boxText, "\"" t "\""); next }
    file == 2 && /^load: returned/ { loaded = 1; next }
    file == 2 && /^load: failed/ { loadFailed = $0; next }
    file == 2 && /^run 0x/ { ++runs; next }
    file == 2 && /^  fault / { ++faults; next }
    file == 2 && /^exit: / { ended = substr($0, 7); next }
    END {
        print "== What happened (" where ")"
        if (loaded) printf "plug-in: loaded, DllMain returned; %d places of host code changed\n", changes
        else if (loadFailed != "") print "plug-in: " loadFailed
        else printf "plug-in: the process ended during the load; %d places of host code changed before it\n", changes
        print "settings as read (examples/tarquell.ini, WriteLog=1 for this run): " (settings == "" ? "(no log: see the report)" : settings)
        print "weapon types: N=" (n == "" ? "?" : n)
        for (i = 1; i <= nApplied; ++i)
            applied = add(applied, order[i] (groupRows[order[i]] > 1 ? " (" groupRows[order[i]] " rows)" : ""))
        for (i = 1; i <= nHookLabels; ++i)
            hooks = add(hooks, hookOrder[i] (hookCount[hookOrder[i]] > 1 ? " (" hookCount[hookOrder[i]] ")" : ""))
        printf "groups applied (%d): %s\n", nApplied, applied == "" ? "none" : applied
        if (unchecked != "") print "written without a check: " unchecked
        print "groups prompted (the byte differed, answered Yes): " (prompted == "" ? "none" : prompted)
        print "groups skipped (key off or count not given): " (skipped == "" ? "none" : skipped)
        printf "hooks spliced (%d): %s\n", nHooks, hooks == "" ? "none" : hooks
        for (f in folders) where_ = add(where_, f)
        print "tables read" (where_ == "" ? "" : " (in " where_ ")") ": " (tables == "" ? "none" : tables)
        print "message boxes: " (boxes ? boxes " -- " boxText : "none")
        if (stop != "") print "start stopped: " stop
        printf "hook runs: %d, %s\n", runs, faults ? faults " FAULTED" : "none faulted"
        printf "host: %s (exit status %d)\n", ended == "" ? "did not finish its script" : ended, status
        print "detail: make run DETAIL=1, or " report
    }' - report.txt
if [ -n "${TQ_DETAIL:-}" ] && [ "${TQ_DETAIL}" != 0 ]; then
    echo
    echo "== The host's report"
    cat report.txt
fi
exit "$status"
