#!/usr/bin/env bash
# Runs a Windows program under Wine with a prefix of its own, made once (the first start of a
# prefix takes seconds, so parallel first starts wait for one another).
#   wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
set -euo pipefail
prefix=$1
shift
# Debian's wine64 package keeps its programs out of PATH; the wine package links them there.
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine names files on the Linux side in the locale's character set: without a UTF-8 locale (as in
# a bare CI environment) a Cyrillic file name cannot be made at all.
export LC_ALL=C.UTF-8
mkdir -p "$(dirname "$prefix")"
(
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
        "$wine" wineboot --init >/dev/null 2>&1 || true
        "$wineserver" -w || true
    fi
) 9>"$prefix.lock"
# One server for the whole run, kept 30 s past its last program: by default it quits 3 s after,
# and a program that starts just then loses it ("wine client error: recvmsg: Connection reset
# by peer"). A second call finds it running and leaves it.
"$wineserver" -p30 >/dev/null 2>&1 || true
exec "$wine" "$@"
