#!/usr/bin/env bash
# Builds the project and starts one program: run.sh [codeconv|segpick] (default codeconv).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${1:-codeconv}"
case "$program" in
    codeconv | segpick) ;;
    *) echo "usage: $0 [codeconv|segpick]" >&2; exit 2 ;;
esac

"$root/scripts/setup.sh"
cd "$root"
cmake --preset default >/dev/null
cmake --build --preset default --target "$program"
exec "$root/build/default/$program/$program"
