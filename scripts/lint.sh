#!/usr/bin/env bash
# Checks the sources against the project's .clang-format and runs clang-tidy with the project's
# .clang-tidy over every translation unit of the default build. Fails on any finding.
#   scripts/lint.sh          both checks (the default build must be configured and built)
#   scripts/lint.sh --fix    rewrites the files that clang-format would change, then checks
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

mapfile -t sources < <(git ls-files '*.cpp' '*.h')

if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${sources[@]}"
fi

echo "clang-format: ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

build="$root/build/default"
if [ ! -f "$build/compile_commands.json" ]; then
    echo "lint: configure and build the default preset first" >&2
    exit 2
fi
# Only the project's own sources; the fuzzers are checked through their own build.
mapfile -t units < <(git ls-files '*.cpp' | grep -v '^fuzz/\|/fuzz/')
echo "clang-tidy: ${#units[@]} translation units"
log="$build/clang-tidy.log"
if ! run-clang-tidy -quiet -p "$build" -j "$(nproc)" "${units[@]/#/$root/}" >"$log" 2>&1; then
    grep -E 'warning:|error:' "$log" | grep -v 'warnings generated' | sort -u || cat "$log"
    echo "clang-tidy: findings above (full log: $log)" >&2
    exit 1
fi
echo "clang-tidy: no findings"
