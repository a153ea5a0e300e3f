#!/usr/bin/env bash
# Runs a command where Wine runs: on this machine, or, where this machine
# cannot run 32-bit programs (or TQ_GUEST=1), inside the test guest
# (scripts/guest.sh), in the same folder of the same checkout.
#
# Wine gets a persistent wineserver for the prefix, so that each Wine process
# starts in a fraction of a second, and the server is stopped afterwards.
# Wine's own service processes are started first with their output detached:
# started by a test instead, they would hold the test runner's output pipe
# open for as long as the server lives.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=machine.sh
. "$root/scripts/machine.sh"
if use_guest; then
    exec bash "$root/scripts/guest.sh" run bash "$root/scripts/with-wine.sh" "$@"
fi

export WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

bash "$root/scripts/wine-prefix.sh"
wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1
"$@"
status=$?
wineserver -k </dev/null >/dev/null 2>&1
exit $status
