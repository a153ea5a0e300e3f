#!/usr/bin/env bash
# No function linked into the plug-in, its own or the libraries', reserves a
# constant stack frame above the limit: the plug-in runs inside DllMain on
# the loader's thread, whose stack may be small. The compiler enforces the
# limit on the plug-in's own sources (-Werror=frame-larger-than=); this reads
# every frame reservation of the linked module:
#   - "sub esp, n", n read as a signed 32-bit value (gcc writes adding 128 as
#     subtracting -128);
#   - "sub esp, eax" after the stack probe that a frame of 4 KB or more
#     calls, with the frame's size loaded into eax just before the call.
# A "sub esp, eax" with a size computed at run time (an alloca; the C
# runtime's start-up code has one, sized by the count of the module's
# sections) is listed but not refused: the plug-in's own sources may hold
# none (-Werror=alloca, -Werror=vla).
#   frames_test.sh tarquell.asi LIMIT
set -euo pipefail
asi="$1" limit="$2"

i686-w64-mingw32-objdump -d --no-show-raw-insn "$asi" | awk -v limit="$limit" '
function value(hex,   n, i) {
    n = 0
    for (i = 1; i <= length(hex); i++)
        n = n * 16 + index("0123456789abcdef", substr(hex, i, 1)) - 1
    return n >= 2^31 ? n - 2^32 : n
}
/^ *[0-9a-f]+:\t/ {
    split($0, part, "\t")
    addr = part[1]; sub(/^ */, "", addr); sub(/:$/, "", addr)
    insn = part[2]; gsub(/  +/, " ", insn)
    if (match(insn, /^sub \$0x[0-9a-f]+,%esp$/)) {
        n = value(substr(insn, 8, length(insn) - 12))
        count++
        if (n > largest) largest = n
        if (n > limit) { printf "FAILED: a frame of %d bytes at %s (limit %d)\n", n, addr, limit; failed = 1 }
    } else if (insn ~ /^sub %e[a-z]+,%esp$/) {
        # The probe: "mov $n,%eax", at most one other instruction, "call", then this.
        n = -1
        if (prev[1] ~ /^call / && prev[2] ~ /^mov \$0x[0-9a-f]+,%eax$/)
            n = value(substr(prev[2], 8, length(prev[2]) - 12))
        else if (prev[1] ~ /^call / && prev[3] ~ /^mov \$0x[0-9a-f]+,%eax$/)
            n = value(substr(prev[3], 8, length(prev[3]) - 12))
        if (n >= 0) {
            count++
            if (n > largest) largest = n
            if (n > limit) { printf "FAILED: a frame of %d bytes at %s, through the stack probe (limit %d)\n", n, addr, limit; failed = 1 }
        } else {
            printf "note: a frame sized at run time at %s\n", addr
        }
    }
    prev[3] = prev[2]; prev[2] = prev[1]; prev[1] = insn
}
END {
    if (count == 0) { print "FAILED: no frame found"; exit 1 }
    if (failed) exit 1
    printf "frames: %d frame reservations, the largest %d bytes (limit %d)\n", count, largest, limit
}'
