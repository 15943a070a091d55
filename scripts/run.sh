#!/usr/bin/env bash
# Builds and starts one program: run.sh [codeconv|segpick] (default codeconv), or
# run.sh displaycodes [ARG]..., which builds the command line alone, without Qt, and runs it
# with the arguments. The build's own lines go to standard error, so the command's output on
# standard output is its own.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${1:-codeconv}"
case "$program" in
    codeconv | segpick)
        [ $# -le 1 ] || { echo "usage: $0 [codeconv|segpick] | displaycodes [ARG]..." >&2; exit 2; }
        "$root/scripts/setup.sh"
        cd "$root"
        cmake --preset default >/dev/null
        cmake --build --preset default --target "$program"
        exec "$root/build/default/$program/$program"
        ;;
    displaycodes)
        shift
        "$root/scripts/setup.sh" displaycodes >&2
        (cd "$root" && cmake --preset displaycodes >/dev/null &&
            cmake --build --preset displaycodes) >&2
        # The arguments' paths are the caller's: run from where it was started.
        exec "$root/build/displaycodes/displaycodes/displaycodes" "$@"
        ;;
    *) echo "usage: $0 [codeconv|segpick] | displaycodes [ARG]..." >&2; exit 2 ;;
esac
