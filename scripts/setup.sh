#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when some are missing:
# setup.sh (everything) or setup.sh displaycodes (what the command line alone needs to build).
set -euo pipefail

if [ "${1:-}" = displaycodes ]; then
    packages=(cmake ninja-build g++ libcli11-dev nlohmann-json3-dev libstb-dev)
elif [ $# -gt 0 ]; then
    echo "usage: $0 [displaycodes]" >&2
    exit 2
else
    packages=(
    cmake ninja-build g++ clang libclang-rt-14-dev clang-format clang-tidy
    qt6-base-dev libgl-dev libgtest-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev libstb-dev linux-libc-dev
    fonts-liberation fonts-dejavu-core
    desktop-file-utils appstream libglib2.0-bin
    qt6-translations-l10n
    dpkg-dev file lintian man-db fontconfig binutils xvfb xauth xdotool time
    librsvg2-bin imagemagick
    g++-mingw-w64-x86-64 wine64
    gcc-avr avr-libc binutils-avr sdcc
)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
