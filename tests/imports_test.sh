#!/usr/bin/env bash
# Every function that the built plug-in imports is one that Windows XP SP3
# exports, by the list kept in tests/xp_imports.txt (a section per DLL): a
# single import that the system lacks stops the plug-in from loading at all.
# Only the DLLs of the list may be imported, with or without their case.
#   imports_test.sh tarquell.asi [LIST]
set -euo pipefail
asi="$1"
list="${2:-$(dirname "$0")/xp_imports.txt}"

allowed=$(awk '
    /^[ \t]*(#|$)/ { next }
    /^\[/ { dll = tolower(substr($0, 2, length($0) - 2)); next }
    { print dll " " $1 }
' "$list" | sort -u)

imported=$(i686-w64-mingw32-objdump -p "$asi" | awk '
    /^\tDLL Name: / { dll = tolower($3); next }
    dll != "" && /^\t[0-9a-f]+\t +[0-9]+ +[^ ]+$/ { print dll " " $NF; next }
    /^$/ { }
' | sort -u)

if [ -z "$imported" ]; then
    echo "imports: no import read from $asi" >&2
    exit 1
fi
outside=$(comm -23 <(printf '%s\n' "$imported") <(printf '%s\n' "$allowed"))
count=$(printf '%s\n' "$imported" | wc -l)
if [ -n "$outside" ]; then
    echo "imports: $asi imports what $list does not hold (Windows XP SP3 may lack it):" >&2
    printf '%s\n' "$outside" | sed 's/^/  /' >&2
    exit 1
fi
echo "imports: all $count imports of $(basename "$asi") are in $(basename "$list")"
