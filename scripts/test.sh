#!/usr/bin/env bash
# Builds everything and runs every test: the default build, the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, a bounded run of each fuzzer, and the
# Debian package, built and checked.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/setup.sh"
cd "$root"
export QT_QPA_PLATFORM=offscreen

for preset in default asan fuzz; do
    echo "=== $preset ==="
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done

echo "=== package ==="
"$root/scripts/package.sh"
"$root/scripts/check-package.sh"
