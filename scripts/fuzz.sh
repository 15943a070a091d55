#!/usr/bin/env bash
# Builds the fuzz preset and runs each fuzzer, or the named ones, for a while.
#   scripts/fuzz.sh [seconds-per-fuzzer] [fuzzer...]
# New inputs go to the build tree's corpus; inputs that fail land in build/fuzz/findings/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
case "$seconds" in
'' | *[!0-9]*)
    echo "usage: $0 [seconds] [fuzzer...]" >&2
    exit 2
    ;;
esac

"$root/scripts/setup.sh"
cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

build="$root/build/fuzz"
mapfile -t all < <(find "$build" -path '*/fuzz/*_fuzzer' -type f -perm -u+x | sort)
if [ $# -eq 0 ]; then
    selected=("${all[@]}")
else
    selected=()
    for name in "$@"; do
        match=$(printf '%s\n' "${all[@]}" | grep -E "/${name}\$" || true)
        if [ -z "$match" ]; then
            echo "no fuzzer named $name; built: $(printf '%s ' "${all[@]##*/}")" >&2
            exit 2
        fi
        selected+=("$match")
    done
fi

findings="$build/findings"
mkdir -p "$findings"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

failed=()
for exe in "${selected[@]}"; do
    name="${exe##*/}"
    dir="$(dirname "$exe")"
    program="${dir#"$build"/}" # e.g. segpick/fuzz
    corpus="$dir/corpus/$name"
    mkdir -p "$corpus"
    echo "=== $name: ${seconds} s ==="
    if ! "$exe" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
        -artifact_prefix="$findings/$name-" "$corpus" "$root/$program/seeds/$name"; then
        failed+=("$name")
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "Failed: ${failed[*]} (inputs in $findings)" >&2
    exit 1
fi
echo "All ${#selected[@]} fuzzers ran ${seconds} s without a finding."
