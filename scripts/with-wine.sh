#!/usr/bin/env bash
# Runs a command with a persistent wineserver for the build tree's prefix, so
# that each Wine process starts in a fraction of a second, and stops the
# server afterwards. Wine's own service processes are started first with
# their output detached: started by a test instead, they would hold the test
# runner's output pipe open for as long as the server lives.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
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
