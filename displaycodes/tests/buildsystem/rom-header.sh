#!/usr/bin/env bash
# Compiles the test screen of every ROM (`displaycodes rom --format=c-array`) as C99 and as
# C++17 with every warning an error, and checks that the placement macros work as the header
# says: the table is const unless DISPLAYCODES_CONST says otherwise, a firmware's own
# DISPLAYCODES_CONST or DISPLAYCODES_PLACE is taken without a redefinition, and what
# DISPLAYCODES_PLACE holds goes after the declarator (here a section of its own).
#   rom-header.sh <displaycodes> <work folder>
set -euo pipefail

[ $# -eq 2 ] || { echo "usage: $0 <displaycodes> <work folder>" >&2; exit 2; }
displaycodes=$(readlink -f "$1")
work=$2

unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS
export LC_ALL=C
c_flags=(-std=c99 -Wall -Wextra -Werror -pedantic)
cxx_flags=(-std=c++17 -Wall -Wextra -Werror)

log=$work/last.log
fail() {
    echo "FAIL ($rom): $*" >&2
    [ -f "$log" ] && tail -n 30 "$log" >&2
    exit 1
}
run() { # a command whose output goes to the log, shown when it fails
    "$@" >"$log" 2>&1 || fail "'$*' failed"
}

rm -rf "$work"
mkdir -p "$work"
# Included twice: the guard must make the second one harmless. The program fails unless the
# table holds 0x10 to 0xFF in order.
cat >"$work/main.c" <<'C'
#include "rom_test.h"
#include "rom_test.h"

int main(void) {
    unsigned i;
    for (i = 0; i < sizeof rom_test_screen; ++i) {
        if (rom_test_screen[i] != 0x10 + i) {
            return 1;
        }
    }
#ifdef WRITE_TABLE
    rom_test_screen[0] = 0x20;
#endif
    return sizeof rom_test_screen == 240 ? 0 : 2;
}
C
cp "$work/main.c" "$work/main.cpp"

for rom in cyrillic a00 a02; do
    rm -f "$work/rom_test.h"
    run "$displaycodes" rom --rom=$rom --format=c-array -o "$work/rom_test.h"
    grep -q '^#ifndef DISPLAYCODES_ROM_TEST_H_[0-9A-F]\{8\}$' "$work/rom_test.h" || fail "no guard from the file's name"

    run gcc "${c_flags[@]}" -o "$work/screen" "$work/main.c"
    run "$work/screen"
    run g++ "${cxx_flags[@]}" -o "$work/screen" "$work/main.cpp"
    run "$work/screen"

    # Const by default: a write does not compile.
    if gcc "${c_flags[@]}" -DWRITE_TABLE -c -o "$work/main.o" "$work/main.c" >"$log" 2>&1; then
        fail "the table is writable without DISPLAYCODES_CONST"
    fi
    grep -q "read-only" "$log" || fail "the write failed for another reason"
    # The firmware's own qualifiers, with no warning of a redefinition.
    run gcc "${c_flags[@]}" -DWRITE_TABLE -DDISPLAYCODES_CONST= -o "$work/screen" "$work/main.c"
    run "$work/screen"
    run gcc "${c_flags[@]}" '-DDISPLAYCODES_CONST=const volatile' -o "$work/screen" "$work/main.c"
    run "$work/screen"
    # What follows the declarator: the table in the section it names.
    run gcc "${c_flags[@]}" '-DDISPLAYCODES_PLACE=__attribute__((section(".lcdtest")))' \
        -c -o "$work/main.o" "$work/main.c"
    objdump -t "$work/main.o" >"$log" 2>&1 || fail "objdump failed"
    grep -q '\.lcdtest.*rom_test_screen$' "$log" || fail "the table is not in .lcdtest"
    run g++ "${cxx_flags[@]}" '-DDISPLAYCODES_PLACE=__attribute__((aligned(64)))' \
        '-DDISPLAYCODES_CONST=constexpr' -o "$work/screen" "$work/main.cpp"
    run "$work/screen"
done
echo "the test screens of cyrillic, a00 and a02 compile and place as asked"
