#!/usr/bin/env bash
# Builds everything and runs every test: the default build, the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, a bounded run of each fuzzer, the Qt-free
# cores, displaycodes and their tests built for Windows and run under Wine, the format and lint
# checks over all of them, and the Debian package, built and checked.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/setup.sh"
cd "$root"
export QT_QPA_PLATFORM=offscreen

for preset in default asan fuzz windows; do
    echo "=== $preset ==="
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done

# After every build, since each translation unit is checked through the build that compiles it.
echo "=== format and lint ==="
"$root/scripts/lint.sh"

echo "=== package ==="
"$root/scripts/package.sh"
"$root/scripts/check-package.sh"
