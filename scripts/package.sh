#!/usr/bin/env bash
# Builds a Release configuration of both programs and makes their Debian package with CPack:
# build/package/<name>_<version>_<architecture>.deb. Install it with `apt-get install ./<file>`.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/setup.sh"
cd "$root"
# The hardening flags of every Debian package: fortified functions, a stack protector,
# read-only relocations and immediate binding.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake --preset package \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build --preset package
rm -f build/package/*.deb
cpack --preset package
ls "$root"/build/package/*.deb
