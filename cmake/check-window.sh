#!/usr/bin/env bash
# Starts a program offscreen and checks that its window is shown: Qt's own painting log has to
# report the main window flushed to the screen while the process keeps running. Then stops it
# with SIGTERM and checks that it goes.
#   check-window.sh <program>                     starts the program itself
#   check-window.sh --entry <entry> <program>     launches the desktop entry through its Exec
#                                                 line, as a menu does (gio launch); <program>
#                                                 is the file the entry must start
set -euo pipefail

entry=
if [ "${1:-}" = --entry ]; then
    entry=$2
    shift 2
fi
[ $# -eq 1 ] || { echo "usage: $0 [--entry <file.desktop>] <program>" >&2; exit 2; }
program=$(readlink -f "$1")

log=$(mktemp)
pid=
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    rm -f "$log"
}
trap cleanup EXIT
fail() {
    echo "check-window: $*" >&2
    grep -v '^qt\.widgets\.painting:' "$log" | tail -n 20 >&2
    exit 1
}
running() { # alive and not a zombie that no one has reaped yet
    local state
    state=$(sed -n 's/^State:[[:space:]]*\([A-Z]\).*/\1/p' "/proc/$1/status" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}

export QT_QPA_PLATFORM=offscreen
export QT_LOGGING_RULES=qt.widgets.painting=true
# gio hands the program over to init and tells nothing about it; this tag in its environment
# finds it again, whatever file the entry started. Only gio's environment has it: the search's
# own grep, had it the tag too, would find itself.
tag="$$-$RANDOM$RANDOM"

if [ -n "$entry" ]; then
    DT_WINDOW_CHECK="$tag" gio launch "$entry" >/dev/null 2>>"$log" || fail "gio launch $entry failed"
    # A process on the way there (a shell of the Exec line) may hold the tag for a moment: the
    # search goes on until one of them is the program, or the time is up.
    seen=
    for _ in $(seq 100); do
        for environ in $(grep -lzx "DT_WINDOW_CHECK=$tag" /proc/[0-9]*/environ 2>/dev/null || true); do
            candidate=${environ#/proc/}
            candidate=${candidate%/environ}
            started=$(readlink "/proc/$candidate/exe" 2>/dev/null || true)
            if [ "$started" = "$program" ]; then
                pid=$candidate
                break 2
            fi
            [ -n "$started" ] && seen=$started
        done
        sleep 0.1
    done
    [ -n "$pid" ] || fail "$entry started '${seen}', not $program"
else
    "$program" >/dev/null 2>>"$log" &
    pid=$!
fi

flushed='^qt\.widgets\.painting: Flushing QRegion\(0,0 [0-9]+x[0-9]+\) of ([A-Za-z_]+::)*TForm1\(0x[0-9a-f]+, name="Form1"\)'
for _ in $(seq 300); do
    grep -Eq "$flushed" "$log" && break
    running "$pid" || fail "$program ended before its window was shown"
    sleep 0.1
done
grep -Eq "$flushed" "$log" || fail "$program showed no window within 30 s"
sleep 0.5
running "$pid" || fail "$program ended just after showing its window"

kill -TERM "$pid"
for _ in $(seq 100); do
    running "$pid" || break
    sleep 0.1
done
running "$pid" && fail "$program is still running 10 s after SIGTERM"
pid=
echo "check-window: $program showed its window${entry:+ (launched from $entry)}"
