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
# Wine's start-up errors of the address space stay on (err+virtual): they are how a failed start
# is told from the program's own failure below.
export WINEPREFIX=$prefix WINEDEBUG=-all,err+virtual WINEDLLOVERRIDES="mscoree,mshtml="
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

# Debian's wine has no preloader to reserve the fixed addresses Wine needs, so now and then the
# kernel's address randomization has put something there and the start fails ("failed to map
# the shared user data"), before the program runs. Without randomization, where the system lets
# a process turn it off, that never happens; where it does happen all the same, the start is
# tried again. The program's standard error is held until it ends, to look for that line.
run=("$wine")
if setarch "$(uname -m)" -R true 2>/dev/null; then
    run=(setarch "$(uname -m)" -R "$wine")
fi
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
for _ in 1 2 3 4 5; do
    status=0
    "${run[@]}" "$@" 2>"$errors" || status=$?
    if [ "$status" -eq 0 ] || ! grep -q 'failed to map the shared user data' "$errors"; then
        break
    fi
done
cat "$errors" >&2
exit "$status"
