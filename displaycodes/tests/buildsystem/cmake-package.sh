#!/usr/bin/env bash
# The CMake package as a firmware project takes it: the project's build installed into a fresh
# prefix, then package/, a small project that finds displaycodes there with find_package and
# has displaycodes_lcd_texts and displaycodes_segment_texts write its texts, built for the host
# (its program prints the codes, checked against codes written by hand) and with avr-gcc (the
# codes in the firmware's data). A build runs each function's displaycodes once and prints each
# warning once; a build with nothing changed does nothing; a change of the messages or of the
# ROM runs the LCD rule again, and the codes are then the new ones. Then the README's quick
# start, its CMake file, messages and code taken out of it word for word, built for the host
# with a driver that logs what it sends.
#   cmake-package.sh <build folder of the project> <work folder> [cmake] [README.md]
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: $0 <build folder> <work folder> [cmake]" >&2; exit 2; }
project_build=$1
work=$2
cmake=${3:-cmake}
here=$(cd "$(dirname "$0")" && pwd)
readme=${4:-}
# shellcheck source=common.sh
. "$here/common.sh"

unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS MAKEFLAGS MFLAGS MAKELEVEL
export LC_ALL=C
log=$work/last.log

rm -rf "$work"
mkdir -p "$work"
# A prefix of its own, with a space, that is not where the package was built for.
prefix="$work/staged prefix"
step="install"
run "$cmake" --install "$project_build" --prefix "$prefix"
[ -f "$prefix/share/displaycodes/cmake/displaycodesConfig.cmake" ] ||
    fail "no displaycodesConfig.cmake in share/displaycodes/cmake"
[ -f "$prefix/share/displaycodes/cmake/displaycodesConfigVersion.cmake" ] ||
    fail "no displaycodesConfigVersion.cmake in share/displaycodes/cmake"

source=$work/source
mkdir -p "$source"
cp "$here/package/CMakeLists.txt" "$here/package/main.c" "$here/package/clock.txt" "$source/"
# The snowman is in no ROM: its warning, line 3 column 16, shows how often a build printed it.
write_messages() { # temperature
    {
        echo "# The texts of the thermostat"
        echo "temperature = $1"
        echo "weather = Snow ☃"
    } >"$source/messages.txt"
}

# The build's runs of each rule, by the lines Ninja shows for them, and the snowman's warning
# once where the LCD rule ran.
expect_runs() { # lcd runs, segments runs, rom
    local lcd segments warned
    lcd=$(grep -c "Texts of lcd_texts\.h from" "$log" || true)
    segments=$(grep -c "Texts of seg_texts\.h from" "$log" || true)
    [ "$lcd" -eq "$1" ] || fail "the LCD rule ran $lcd times, not $1"
    [ "$segments" -eq "$2" ] || fail "the segments rule ran $segments times, not $2"
    warned=$(grep -c "messages\.txt:3:16: warning: U+2603 '☃' is not in ROM $3; written as 0x3F$" \
        "$log" || true)
    [ "$warned" -eq "$1" ] || fail "the snowman's warning came $warned times"
}

expect_no_work() { # build folder
    run "$cmake" --build "$1"
    grep -q "^ninja: no work to do\.$" "$log" || fail "the build did something"
}

tick() { sleep 1.1; }

# The codes expected are written by hand: A00's degree sign is 0xDF; A02's is doubtful, so it
# is the first custom character, 0x08; the snowman is '?' on both. On the clock's common anode
# the digits 1 (segments b, c: 0x06) and 2 (a, b, d, e, g: 0x5B) are complemented.
check_host() { # temperature codes, custom characters
    local out
    out=$("$work/host/firmware") || fail "the program failed"
    grep -qx "temperature $1" <<<"$out" || fail "the temperature is not '$1' in: $out"
    grep -qx "weather 53 6E 6F 77 20 3F" <<<"$out" || fail "the weather is wrong in: $out"
    grep -qx "cgram $2" <<<"$out" || fail "not $2 custom characters in: $out"
    grep -qx "clock F9 A4" <<<"$out" || fail "the clock is wrong in: $out"
}

write_messages "25°C"
step="host: configure"
run "$cmake" -S "$source" -B "$work/host" -G Ninja "-DCMAKE_PREFIX_PATH=$prefix" \
    -DCMAKE_C_COMPILER=gcc "-DCMAKE_C_FLAGS=-std=c99 -Wall -Wextra -pedantic -Werror"
found=$(sed -n 's/^DISPLAYCODES_EXECUTABLE:[A-Z]*=//p' "$work/host/CMakeCache.txt")
[ "$found" = "$prefix/bin/displaycodes" ] || fail "the package found '$found'"
step="host: first build"
run "$cmake" --build "$work/host"
expect_runs 1 1 a00
check_host "32 35 DF 43" 0
head -c 8 "$work/host/lcd_texts.png" | cmp -s - <(printf '\211PNG\r\n\032\n') ||
    fail "no preview picture beside the texts"
step="host: nothing changed"
expect_no_work "$work/host"

step="host: a text changed"
tick
write_messages "30°C"
run "$cmake" --build "$work/host"
expect_runs 1 0 a00
check_host "33 30 DF 43" 0
step="host: nothing changed after the text"
expect_no_work "$work/host"

step="host: another ROM"
tick
run "$cmake" -S "$source" -B "$work/host" -DLCD_ROM=a02
run "$cmake" --build "$work/host"
expect_runs 1 0 a02
check_host "33 30 08 43" 1
step="host: nothing changed after the ROM"
expect_no_work "$work/host"
echo "ok: host"

# The firmware's texts lie in its data, which the program copies to RAM at its start.
avr_data_has() { # build folder, bytes as printf %b takes them
    avr-objcopy -O binary -j .data "$1/firmware" "$work/data.bin" || fail "avr-objcopy failed"
    grep -qaF "$(printf %b "$2")" "$work/data.bin"
}
write_messages "25°C"
step="avr-gcc: configure"
run "$cmake" -S "$source" -B "$work/avr" -G Ninja --toolchain "$here/package/avr-gcc.cmake" \
    "-DCMAKE_PREFIX_PATH=$prefix" "-DCMAKE_C_FLAGS=-std=gnu99 -Os -Wall -Wextra -Werror"
step="avr-gcc: first build"
run "$cmake" --build "$work/avr"
expect_runs 1 1 a00
avr_data_has "$work/avr" '25\0337C' || fail "no A00 temperature in the firmware's data"
step="avr-gcc: another ROM"
tick
run "$cmake" -S "$source" -B "$work/avr" -DLCD_ROM=a02
run "$cmake" --build "$work/avr"
expect_runs 1 0 a02
avr_data_has "$work/avr" '25\0010C' || fail "no A02 temperature in the firmware's data"
if avr_data_has "$work/avr" '25\0337C'; then fail "the A00 temperature is still there"; fi
step="avr-gcc: nothing changed after the ROM"
expect_no_work "$work/avr"
echo "ok: avr-gcc"

# CGRAM_POOL and GLYPHS: the pool's names in the header, the file's dots in the pool, and a
# change of the glyph file runs the rule again.
step="pool and glyphs"
pool=$work/pool
mkdir -p "$pool"
cat >"$pool/CMakeLists.txt" <<'PROJECT'
cmake_minimum_required(VERSION 3.18)
project(pooled C)
find_package(displaycodes REQUIRED)
add_library(texts STATIC)
displaycodes_lcd_texts(TARGET texts MESSAGES messages.txt ROM a00 HEADER lcd_texts.h PREFIX lcd_
                       CGRAM_POOL GLYPHS icons.txt)
PROJECT
printf '[main]\ntitle = \356\200\200 Ж\n[menu]\nup = Ж\n' >"$pool/messages.txt"
write_icon() { # the icon's first row
    printf 'U+E000:\n%s\n#...#\n#...#\n#...#\n#####\n.....\n.....\n.....\n' "$1" >"$pool/icons.txt"
}
write_icon "#####"
run "$cmake" -S "$pool" -B "$pool/build" -G Ninja "-DCMAKE_PREFIX_PATH=$prefix" \
    -DCMAKE_C_COMPILER=gcc "-DCMAKE_C_FLAGS=-std=c99 -Wall -Wextra -pedantic -Werror"
run "$cmake" --build "$pool/build"
header=$pool/build/lcd_texts.h
grep -q "lcd_cgram_pool\[2\]\[8\]" "$header" || fail "no pool of the two glyphs in: $(cat "$header")"
grep -q "lcd_main_cgram_pool_index\[8\]" "$header" || fail "no index of screen main"
grep -q "lcd_main_cgram\[" "$header" && fail "a table by screen beside the pool"
grep -q "^     \*   #####$" "$pool/build/lcd_texts.c" || fail "not the file's dots in the pool"
tick
write_icon "#.#.#"
run "$cmake" --build "$pool/build"
grep -q "Texts of lcd_texts\.h from" "$log" || fail "a new glyph file ran nothing"
grep -q "^     \*   #\.#\.#$" "$pool/build/lcd_texts.c" || fail "not the new glyph's dots"
echo "ok: pool and glyphs"

[ -n "$readme" ] || exit 0
# The quick start: its main.c is the README's loader and screen, and a driver that logs each
# write, "c" with RS low and "d" with RS high.
step="README: quick start"
quick=$work/quickstart
mkdir -p "$quick"
snippet quickstart-cmake >"$quick/CMakeLists.txt"
snippet quickstart-messages >"$quick/messages.txt"
{
    snippet quickstart-loader
    snippet quickstart-show
    cat <<'DRIVER'
#include <stdio.h>
void lcd_command(uint8_t instruction) { printf("c %02X\n", instruction); }
void lcd_data(uint8_t data) { printf("d %02X\n", data); }
int main(void)
{
    show_main();
    return 0;
}
DRIVER
} >"$quick/main.c"
run "$cmake" -S "$quick" -B "$quick/build" -G Ninja "-DCMAKE_PREFIX_PATH=$prefix" \
    -DCMAKE_C_COMPILER=gcc "-DCMAKE_C_FLAGS=-std=c99 -Wall -Wextra -pedantic -Werror"
run "$cmake" --build "$quick/build"
grep -q "warning" "$log" && fail "the quick start's build warned"
head -c 8 "$quick/build/lcd_screens/0001.png" | cmp -s - <(printf '\211PNG\r\n\032\n') ||
    fail "no lcd_screens/0001.png beside the texts"
sent=$("$quick/build/firmware") || fail "the quick start's program failed"
# The texts as the screen's data after the clear (0x01), the second line's address (0xC0)
# between them: what --format=hex gives for the screen's two messages.
texts=$(awk '$0 == "c 01" { t = 1; next } t && $1 == "d" { printf "%s", $2 }' <<<"$sent")
grep -qx "c C0" <<<"$sent" || fail "no second line: $sent"
hex=$("$prefix/bin/displaycodes" lcd --rom=a00 --format=hex -i "$quick/messages.txt" 2>"$log" |
    head -n 2 | tr -d ' \n')
[ "$texts" = "$hex" ] || fail "the screen sent '$texts', not the texts' codes '$hex'"
# Every slot the screen uses is loaded before the texts: 0x40 | 8*s and its 8 rows.
loads=$(grep -c '^c [4-7][08]$' <<<"$sent" || true)
[ "$loads" -ge 6 ] || fail "only $loads slots loaded: $sent"
echo "ok: README quick start"

# PREVIEW_PAGES: 100 screens, past what one picture holds, drawn as seven pages of 16.
pages=$work/pages
mkdir -p "$pages"
printf '#include "lcd_texts.h"\nint main(void) { return 0; }\n' >"$pages/main.c"
for ((i = 0; i < 100; ++i)); do
    printf '[screen%d]\ngreeting%d = Hello %d\n' "$i" "$i" "$i"
done >"$pages/messages.txt"
cat >"$pages/CMakeLists.txt" <<'PAGES'
cmake_minimum_required(VERSION 3.18)
project(screens C)
find_package(displaycodes 1 REQUIRED)
add_executable(firmware main.c)
displaycodes_lcd_texts(TARGET firmware MESSAGES messages.txt ROM a00 HEADER lcd_texts.h
                       PREVIEW screens/0001.png PREVIEW_PAGES)
PAGES
step="PREVIEW_PAGES"
run "$cmake" -S "$pages" -B "$pages/build" -G Ninja "-DCMAKE_PREFIX_PATH=$prefix" \
    -DCMAKE_C_COMPILER=gcc
run "$cmake" --build "$pages/build"
[ "$(ls "$pages/build/screens")" = "$(printf '%04d.png\n' 1 2 3 4 5 6 7)" ] ||
    fail "not seven pages: $(ls "$pages/build/screens")"
echo "ok: PREVIEW_PAGES"
