#!/usr/bin/env bash
# Builds displaycodes as scripts/run.sh displaycodes does, with the preset that leaves Qt, the
# tests and the benchmarks out, into a folder of its own: the configure must not look for Qt at
# all (its lookup is disabled), the program must run, and the install the README's quick start
# makes of that build must hold the program, its manual page and the CMake package. Then runs
# the script's own checks of its arguments, which build nothing.
#   alone.sh <source folder> <work folder> [cmake]
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: $0 <source folder> <work folder> [cmake]" >&2; exit 2; }
source_dir=$(readlink -f "$1")
work=$2
cmake=${3:-cmake}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=common.sh
. "$here/common.sh"

unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS MAKEFLAGS MFLAGS MAKELEVEL
export LC_ALL=C
rm -rf "$work"
mkdir -p "$work"
log=$work/last.log

step="configure the preset"
(cd "$source_dir" && run "$cmake" --preset displaycodes -B "$work/build" \
    -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)
step="build"
run "$cmake" --build "$work/build"
program=$work/build/displaycodes/displaycodes
step="run"
out=$("$program" lcd --rom=a00 --format=hex 'Temp 25°C' 2>"$log") || fail "it did not run"
[ "$out" = "54 65 6D 70 20 32 35 DF 43" ] || fail "not the A00 codes: $out"

# The README installs what it built, with the manual page and the CMake package.
step="install"
run "$cmake" --install "$work/build" --prefix "$work/prefix"
for file in bin/displaycodes share/man/man1/displaycodes.1.gz \
    share/displaycodes/cmake/displaycodesConfig.cmake; do
    [ -f "$work/prefix/$file" ] || fail "the install has no $file"
done

step="run.sh's usage"
for args in "bogus" "segpick extra"; do
    # shellcheck disable=SC2086
    if "$source_dir/scripts/run.sh" $args >"$log" 2>&1; then
        fail "run.sh $args did not fail"
    fi
    grep -q '^usage: .*displaycodes \[ARG\]\.\.\.' "$log" || fail "run.sh $args: $(cat "$log")"
done
echo "ok: displaycodes alone"
