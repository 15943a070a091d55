#!/usr/bin/env bash
# Builds the headers displaycodes writes, LCD and segments, with firmware compilers: avr-gcc
# for an ATmega328P with the tables in flash through __flash (GNU C) and PROGMEM (C99), avr-g++
# (C++17), and sdcc for the STM8, every warning an error. It checks that in flash the tables
# take no RAM where plain const ones do, that the declare/define pair gives a program of two C
# files one copy of each table, that the C arrays hold the codes that --format=hex prints, and
# compiles docs/firmware.md's loading code, also for texts without custom characters, and a
# header in C89, trigraphs and all. The screens' loaders of docs/firmware-loaders.md, by screen
# and from the pool of --cgram-pool, are compiled in each memory form and run on the host
# against a stand-in of the controller, and the flash of a 16-screen menu is measured both ways. The README's quick start shows the
# screen loader: it must be that one, word for word.
#   firmware-compilers.sh <displaycodes> <firmware.md> <work folder> <firmware-loaders.md> \
#       <README.md>
set -euo pipefail

usage="usage: $0 <displaycodes> <firmware.md> <work folder> <firmware-loaders.md> <README.md>"
[ $# -ge 5 ] || { echo "$usage" >&2; exit 2; }
displaycodes=$(readlink -f "$1")
readme=$2
work=$3
loaders=$4
quick_start=$5
here=$(cd "$(dirname "$0")" && pwd)
fixtures=$here/firmware
# shellcheck source=common.sh
. "$here/common.sh"

unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS
export LC_ALL=C
rm -rf "$work"
mkdir -p "$work"
log=$work/last.log

step=tools
for tool in avr-gcc avr-g++ avr-size avr-nm sdcc gcc g++ nm; do
    command -v "$tool" >/dev/null || fail "no $tool: scripts/setup.sh installs it"
done

warnings=(-Wall -Wextra -Werror)
avr=(-mmcu=atmega328p -Os "${warnings[@]}")
flash=("-DDISPLAYCODES_CONST=const __flash")
progmem=(-DDISPLAYCODES_PLACE=PROGMEM -include avr/pgmspace.h -DFIRMWARE_PROGMEM)

# The texts, for an A00 module; the expected codes are written by hand from the rules: ASCII,
# a Latin letter for a Russian one of the same shape (р е Т), the A00 ROM's 0xDF for the degree
# sign and 0xFF for the full block, and custom characters 0x08, 0x09, ... in the order of first
# use, each a glyph of 5 dots a row that leaves the cursor line (row 8) to the descenders. The
# segments are the default wiring's, a on bit 0 to dp on bit 7.
printf 'greeting = Привет\ntemperature = Темп. 25°C\nbar = █\n' >"$work/lcd.txt"
printf 'volts = 12.5\nminus = -3\n' >"$work/segments.txt"
expected="greeting 08 70 09 0A 65 0B
temperature 54 65 0C 0D 2E 20 32 35 DF 43
bar FF
cgram 6"
expected_segments="volts 06 DB 6D
minus 40 4F"

lcd=("$displaycodes" lcd --rom=a00 -i "$work/lcd.txt")
segments=("$displaycodes" segments -i "$work/segments.txt")
step=generate
mkdir -p "$work/static" "$work/pair" "$work/gen" "$work/readme" "$work/readme-none"
run "${lcd[@]}" --prefix=lcd_ --format=header -o "$work/static/lcd.h"
run "${segments[@]}" --prefix=seg_ --format=header -o "$work/static/segments.h"
run "${lcd[@]}" --prefix=lcd_ --format=extern-header -o "$work/pair/lcd.h"
run "${lcd[@]}" --prefix=lcd_ --format=source --header=lcd.h -o "$work/pair/lcd_data.c"
run "${segments[@]}" --prefix=seg_ --format=extern-header -o "$work/pair/segments.h"
run "${segments[@]}" --prefix=seg_ --format=source --header=segments.h \
    -o "$work/pair/segments_data.c"
run "${lcd[@]}" --prefix=lcd_ --format=header -o "$work/gen/lcd.h"
# The README's names, without a prefix, with custom characters and without.
run "${lcd[@]}" --format=header -o "$work/readme/lcd_texts.h"
printf 'greeting = Temp 25°C\n' >"$work/none.txt"
run "$displaycodes" lcd --rom=a00 --format=header -i "$work/none.txt" \
    -o "$work/readme-none/lcd_texts.h"
grep -q 'CGRAM_COUNT' "$work/readme-none/lcd_texts.h" || fail "no count without custom characters"

# The C arrays as a host program reads them, for the header and for the pair, each compiled as
# C and as C++: what the rules give, and what --format=hex prints.
step="bytes on the host"
hex=$("${lcd[@]}" --format=hex 2>"$log" | sed 's/^/x /') || fail "lcd --format=hex failed"
hex_segments=$("${segments[@]}" --format=hex 2>"$log" | sed 's/^/x /') ||
    fail "segments --format=hex failed"
check_bytes() { # program
    local out lines
    out=$("$1") || fail "$1 failed"
    grep -q 'terminating' <<<"$out" && fail "$out"
    [ "$(grep -v '^slot \|^volts \|^minus ' <<<"$out")" = "$expected" ] ||
        fail "the LCD tables are not the codes of the rules: $out"
    [ "$(grep -c '^slot \([01][0-9A-F] \)\{7\}00$' <<<"$out")" -eq 6 ] ||
        fail "not 6 slots of 5-dot rows with a blank cursor line: $out"
    [ "$(grep '^volts \|^minus ' <<<"$out")" = "$expected_segments" ] ||
        fail "the segment tables are not the codes of the rules: $out"
    lines=$(grep '^greeting \|^temperature \|^bar ' <<<"$out" | sed 's/^[a-z]* /x /')
    [ "$lines" = "$hex" ] || fail "the LCD tables are not what --format=hex prints: $hex"
    lines=$(grep '^volts \|^minus ' <<<"$out" | sed 's/^[a-z]* /x /')
    [ "$lines" = "$hex_segments" ] || fail "the segment tables are not what --format=hex prints"
}
c_host=(gcc -std=c99 -pedantic "${warnings[@]}")
cxx_host=(g++ -std=c++17 "${warnings[@]}")
run "${c_host[@]}" -I "$work/static" "$fixtures/bytes.c" -o "$work/bytes-c"
check_bytes "$work/bytes-c"
run "${cxx_host[@]}" -I "$work/static" -x c++ "$fixtures/bytes.c" -o "$work/bytes-cxx"
check_bytes "$work/bytes-cxx"
run "${c_host[@]}" -I "$work/pair" "$fixtures/bytes.c" "$work/pair/lcd_data.c" \
    "$work/pair/segments_data.c" -o "$work/bytes-pair"
check_bytes "$work/bytes-pair"
# C++ that reads the tables a C file defines: the extern header's C linkage.
run "${c_host[@]}" -I "$work/pair" -c "$work/pair/lcd_data.c" -o "$work/lcd_data.o"
run "${c_host[@]}" -I "$work/pair" -c "$work/pair/segments_data.c" -o "$work/segments_data.o"
run "${cxx_host[@]}" -I "$work/pair" -x c++ "$fixtures/bytes.c" -x none "$work/lcd_data.o" \
    "$work/segments_data.o" -o "$work/bytes-pair-cxx"
check_bytes "$work/bytes-pair-cxx"

# C89, where trigraphs count: a header without custom characters gives its count of 0 with
# GNU C's __inline__, and with sdcc's C89 as a macro; the texts keep every trigraph's
# characters. The codes are A00's, ASCII's here.
step="C89"
mkdir -p "$work/c89"
cat >"$work/c89.txt" <<'TEXTS'
trigraphs = ??=??(??/??)??'??<??!??>??-
TEXTS
run "$displaycodes" lcd --rom=a00 --format=header -i "$work/c89.txt" -o "$work/c89/lcd_texts.h"
run gcc -std=c89 -pedantic "${warnings[@]}" -I "$work/c89" "$fixtures/c89.c" -o "$work/c89-gcc"
out=$("$work/c89-gcc") || fail "the C89 program failed"
[ "$out" = "count 0
??=??(??/??)??'??<??!??>??-" ] || fail "C89 reads the texts or the count otherwise: $out"
run avr-gcc "${avr[@]}" -std=c89 -pedantic -I "$work/c89" -c "$fixtures/c89.c" -o "$work/c89.o"
run sdcc -mstm8 --std-c89 -c -I "$work/c89" "$fixtures/c89.c" -o "$work/c89.rel"

# A header of the firmware's own with the same name, included before or after.
step="a header of the same name"
run "${c_host[@]}" -I "$fixtures" -I "$work" "$fixtures/two_lcd_headers.c" -o "$work/two-headers"
run "${c_host[@]}" -I "$fixtures" -I "$work" -include user/lcd.h \
    "$fixtures/two_lcd_headers.c" -o "$work/two-headers"

# The tables' symbols in a program, as "address size name".
tables() { # program
    avr-nm -S -C "$1" | awk '$4 ~ /^(lcd|seg)_/ { print $1, $2, $4 }'
}
data_size() { # program: the bytes of RAM that .data takes
    avr-size -A "$1" | awk '$1 == ".data" { print $2 }'
}
in_ram() { # program: how many of its tables the linker put in RAM (0x800000 up)
    local address size name n=0
    while read -r address size name; do
        [ $((16#$address)) -lt $((0x800000)) ] || n=$((n + 1))
    done < <(tables "$1")
    echo "$n"
}
table_bytes() { # program
    local address size name n=0
    while read -r address size name; do
        n=$((n + 16#$size))
    done < <(tables "$1")
    echo "$n"
}
expect_flash() { # program: every table in flash, and no RAM for data
    [ "$(tables "$1" | wc -l)" -eq 6 ] || fail "not the 6 tables in $1: $(tables "$1")"
    [ "$(in_ram "$1")" -eq 0 ] || fail "tables in RAM: $(tables "$1")"
    [ "$(data_size "$1")" -eq 0 ] || fail ".data is not empty: $(avr-size -A "$1")"
}

step="avr-gcc, plain const"
run avr-gcc "${avr[@]}" -std=gnu99 -I "$work/static" "$fixtures/firmware.c" -o "$work/plain.elf"
[ "$(in_ram "$work/plain.elf")" -eq 6 ] || fail "plain const tables not in RAM: $(tables "$work/plain.elf")"
plain_data=$(data_size "$work/plain.elf")
echo "measure: plain const on the ATmega328P: .data $plain_data bytes, tables $(table_bytes "$work/plain.elf") bytes"

step="avr-gcc -std=gnu99, __flash"
run avr-gcc "${avr[@]}" -std=gnu99 "${flash[@]}" -I "$work/static" "$fixtures/firmware.c" \
    -o "$work/flash.elf"
expect_flash "$work/flash.elf"
echo "measure: DISPLAYCODES_CONST=const __flash: .data $(data_size "$work/flash.elf") bytes"

step="avr-gcc -std=c99, PROGMEM"
run avr-gcc "${avr[@]}" -std=c99 "${progmem[@]}" -I "$work/static" "$fixtures/firmware.c" \
    -o "$work/progmem.elf"
expect_flash "$work/progmem.elf"
echo "measure: DISPLAYCODES_PLACE=PROGMEM: .data $(data_size "$work/progmem.elf") bytes"

step="avr-g++ -std=c++17, PROGMEM"
run avr-g++ "${avr[@]}" -std=c++17 "${progmem[@]}" -I "$work/static" -x c++ \
    "$fixtures/firmware.c" -o "$work/progmem-cxx.elf"
expect_flash "$work/progmem-cxx.elf"

step="avr-gcc, the pair in flash"
run avr-gcc "${avr[@]}" -std=gnu99 "${flash[@]}" -I "$work/pair" "$fixtures/firmware.c" \
    "$work/pair/lcd_data.c" "$work/pair/segments_data.c" -o "$work/pair-flash.elf"
expect_flash "$work/pair-flash.elf"

# Screens: each with its table of 8 slots and its mask, as a header and as the pair.
step="screens"
printf '[main]\ntitle = Привет\n\n[menu]\nup = ▲ Вверх\n' >"$work/screens.txt"
mkdir -p "$work/screens-static" "$work/screens-pair"
screens=("$displaycodes" lcd --rom=a00 --prefix=lcd_ -i "$work/screens.txt")
run "${screens[@]}" --format=header -o "$work/screens-static/screens.h"
run "${screens[@]}" --format=extern-header -o "$work/screens-pair/screens.h"
run "${screens[@]}" --format=source --header=screens.h -o "$work/screens-pair/screens_data.c"
run "${c_host[@]}" -I "$work/screens-static" -c "$fixtures/screens.c" -o "$work/screens.o"
run "${cxx_host[@]}" -I "$work/screens-static" -x c++ -c "$fixtures/screens.c" -o "$work/screens.o"
run "${c_host[@]}" -I "$work/screens-pair" "$fixtures/screens.c" "$work/screens-pair/screens_data.c" \
    -o "$work/screens"
run avr-gcc "${avr[@]}" -std=gnu99 "${flash[@]}" -I "$work/screens-pair" "$fixtures/screens.c" \
    "$work/screens-pair/screens_data.c" -o "$work/screens.elf"
[ "$(data_size "$work/screens.elf")" -eq 0 ] || fail "the screens' tables take RAM: $(avr-size -A "$work/screens.elf")"
run sdcc -mstm8 --std-c99 -c -I "$work/screens-static" "$fixtures/screens.c" -o "$work/screens.rel"

# Two C files that use the greeting: a copy each with the header, one with the pair.
step="one copy a program"
copies_of() { # program
    tables "$1" | grep -c ' lcd_greeting$' || true
}
greeting_bytes() { # program
    local address size name n=0
    while read -r address size name; do
        [ "$name" != lcd_greeting ] || n=$((n + 16#$size))
    done < <(tables "$1")
    echo "$n"
}
run avr-gcc "${avr[@]}" -std=gnu99 -I "$work/static" "$fixtures/copies_a.c" "$fixtures/copies_b.c" \
    -o "$work/copies-static.elf"
[ "$(copies_of "$work/copies-static.elf")" -eq 2 ] || fail "the header does not give each file a copy"
run avr-gcc "${avr[@]}" -std=gnu99 -I "$work/pair" "$fixtures/copies_a.c" "$fixtures/copies_b.c" \
    "$work/pair/lcd_data.c" -o "$work/copies-pair.elf"
[ "$(copies_of "$work/copies-pair.elf")" -eq 1 ] ||
    fail "not one greeting: $(tables "$work/copies-pair.elf")"
run "${c_host[@]}" -I "$work/pair" "$fixtures/copies_a.c" "$fixtures/copies_b.c" \
    "$work/pair/lcd_data.c" -o "$work/copies"
"$work/copies" || fail "the two files see two greetings"
[ "$(nm "$work/copies" | grep -c ' lcd_greeting$')" -eq 1 ] || fail "not one greeting: $(nm "$work/copies")"
echo "measure: two C files that use the greeting: $(greeting_bytes "$work/copies-static.elf") bytes" \
    "of it with --format=header (a copy each), $(greeting_bytes "$work/copies-pair.elf") with the pair"

step="sdcc -mstm8"
sdcc_c=(sdcc -mstm8 --std-c99 -c)
run "${sdcc_c[@]}" -I "$work/static" "$fixtures/firmware.c" -o "$work/sdcc-static.rel"
for source in firmware lcd_data segments_data; do
    file=$fixtures/$source.c
    [ -f "$file" ] || file=$work/pair/$source.c
    run "${sdcc_c[@]}" -I "$work/pair" "$file" -o "$work/sdcc-$source.rel"
done
run sdcc -mstm8 "$work/sdcc-firmware.rel" "$work/sdcc-lcd_data.rel" \
    "$work/sdcc-segments_data.rel" -o "$work/sdcc-pair.ihx"

# docs/firmware.md's loading code, with custom characters and without, with each compiler.
step="firmware.md: load"
snippet load >"$work/load.c"
snippet progmem >"$work/progmem.c"
snippet arduino >"$work/arduino.cpp"
snippet arduino-progmem >"$work/arduino-progmem.cpp"
for texts in readme readme-none; do
    step="firmware.md: load, $texts"
    include=(-I "$work/$texts")
    run "${c_host[@]}" "${include[@]}" -c "$work/load.c" -o "$work/load.o"
    run "${cxx_host[@]}" "${include[@]}" -x c++ -c "$work/load.c" -o "$work/load.o"
    run avr-gcc "${avr[@]}" -std=gnu99 "${flash[@]}" "${include[@]}" -c "$work/load.c" \
        -o "$work/load.o"
    run "${sdcc_c[@]}" "${include[@]}" "$work/load.c" -o "$work/load.rel"
    run avr-gcc "${avr[@]}" -std=c99 "${progmem[@]}" "${include[@]}" -c "$work/progmem.c" \
        -o "$work/progmem.o"
    run avr-g++ "${avr[@]}" -std=c++17 "${progmem[@]}" "${include[@]}" -x c++ -c \
        "$work/progmem.c" -o "$work/progmem.o"
    for sketch in arduino arduino-progmem; do
        run avr-g++ "${avr[@]}" -std=c++17 -I "$fixtures" "${include[@]}" -c "$work/$sketch.cpp" \
            -o "$work/$sketch.o"
    done
done
# The screens' loaders of firmware-loaders.md, by screen and from the pool, against a header
# of two screens. On A00, Ж, Ш and Я are custom characters from the program's font: main uses
# Ж (slot 0) and Ш (slot 1); menu keeps Ж in slot 0 and puts Я in slot 1, so the pool holds
# Ж, Ш and Я once each, and menu's index is {0, 2, free...}.
step="loaders"
printf '[main]\ntitle = Ж 25\nhint = Ш!\n\n[menu]\nup = ЯЖ\n' >"$work/loaders.txt"
mkdir -p "$work/by-screen" "$work/pool"
loaders_lcd=("$displaycodes" lcd --rom=a00 -i "$work/loaders.txt")
run "${loaders_lcd[@]}" --format=header -o "$work/by-screen/lcd_texts.h"
run "${loaders_lcd[@]}" --format=header --cgram-pool -o "$work/pool/lcd_texts.h"
snippet screen-loader "$loaders" >"$work/screen-loader.c"
step="README: quick start's loader"
snippet quickstart-loader "$quick_start" | cmp -s - "$work/screen-loader.c" ||
    fail "the README's quick start shows another loader than docs/firmware-loaders.md's"
step="loaders"
snippet screen-loader-progmem "$loaders" >"$work/screen-loader-progmem.c"
snippet pool-loader "$loaders" >"$work/pool-loader.c"
snippet pool-loader-progmem "$loaders" >"$work/pool-loader-progmem.c"
# Each loader with the calls of show_screens.c in its translation unit, so that a table's type
# that its parameter does not take is an error.
for form in screen pool; do
    step="loaders: $form, avr-gcc"
    dir=$work/by-screen
    defines=()
    [ "$form" = screen ] || { dir=$work/pool; defines=(-DCGRAM_POOL); }
    plain=("${defines[@]}" "-DLOADER=\"$work/$form-loader.c\"" -I "$dir" -c
        "$fixtures/show_screens.c")
    progmem_loader=("${defines[@]}" -DFIRMWARE_PROGMEM -DDISPLAYCODES_PLACE=PROGMEM
        "-DLOADER=\"$work/$form-loader-progmem.c\"" -I "$dir" -c "$fixtures/show_screens.c")
    run avr-gcc "${avr[@]}" -std=c99 "${plain[@]}" -o "$work/$form-loader.o"
    run avr-gcc "${avr[@]}" -std=gnu99 "${flash[@]}" "${plain[@]}" -o "$work/$form-loader.o"
    run avr-gcc "${avr[@]}" -std=c99 "${progmem_loader[@]}" -o "$work/$form-loader-progmem.o"
    run avr-g++ "${avr[@]}" -std=c++17 -x c++ "${progmem_loader[@]}" \
        -o "$work/$form-loader-progmem.o"
done

# What the plain loaders send to the controller: each slot a screen uses, the Set CGRAM
# address command 0x40 | 8 * s and the glyph's 8 rows, then Set DDRAM address 0x80; then the
# texts' codes (title "Ж 25" is slot 0, space, '2', '5'; hint "Ш!" is slot 1 and '!' after
# the stand-in's 0xC0 for line 2; up "ЯЖ" is slot 1, slot 0). The rows are the font's Ж, Ш
# and Я, written here by hand.
step="loaders on the host"
zhe="D 15 15 15 0E 15 15 15 00"
sha="D 15 15 15 15 15 15 1F 00"
ya="D 0F 11 11 0F 05 09 11 00"
expected_log="C 40
$zhe
C 48
$sha
C 80
D 08 20 32 35
C C0
D 09 21
C 40
$zhe
C 48
$ya
C 80
D 09 08"
run "${c_host[@]}" -I "$work/by-screen" "-DLOADER=\"$work/screen-loader.c\"" \
    "$fixtures/show_screens.c" "$fixtures/controller_log.c" -o "$work/screen-log"
run "${c_host[@]}" -DCGRAM_POOL -I "$work/pool" "-DLOADER=\"$work/pool-loader.c\"" \
    "$fixtures/show_screens.c" "$fixtures/controller_log.c" -o "$work/pool-log"
screen_log=$("$work/screen-log") || fail "the stand-in by screen failed"
pool_log=$("$work/pool-log") || fail "the stand-in of the pool failed"
[ "$screen_log" = "$expected_log" ] || fail "by screen, the controller got:
$screen_log"
[ "$pool_log" = "$screen_log" ] || fail "from the pool, the controller got:
$pool_log"
texts=$(awk '/^C (80|C0)$/ { getline; sub(/^D /, ""); print }' <<<"$screen_log")
hex_texts=$("${loaders_lcd[@]}" --format=hex 2>"$log") || fail "lcd --format=hex failed"
[ "$texts" = "$hex_texts" ] || fail "the texts sent are not what --format=hex prints: $hex_texts"

# The flash of a 16-screen Russian menu on A00, the tables in flash (__flash, so .data stays
# 0), by screen and from the pool: the loader, the pair's tables and a main that shows each
# screen, its glyphs loaded and its texts sent.
step="16 screens' flash"
menu=$fixtures/menu-16-screens.txt
menu_main() { # form: the loader, the port for the driver, and a main that shows every screen
    local load=$1
    printf '#include "%s"\n' "$work/$load-loader.c"
    printf 'void lcd_command(uint8_t c) { *(volatile uint8_t *)0x25 = c; }\n'
    printf 'void lcd_data(uint8_t d) { *(volatile uint8_t *)0x25 = d; }\n'
    printf 'int main(void)\n{\n'
    awk -v load="$load" '
        /^\[/ {
            s = substr($0, 2, length($0) - 2)
            if (load == "screen") printf "    lcd_load_screen(%s_cgram, %s_cgram_slots);\n", s, s
            else printf "    lcd_load_screen_pool(%s_cgram_pool_index);\n", s
        }
        /^[a-z_]+ = / { printf "    lcd_puts(%s);\n", $1 }
    ' "$menu"
    printf '    return 0;\n}\n'
}
flash_bytes() { # program: .text and .data, what the program takes of flash
    avr-size -A "$1" | awk '$1 == ".text" || $1 == ".data" { n += $2 } END { print n }'
}
menu_size=()
for form in screen pool; do
    dir=$work/menu-$form
    mkdir -p "$dir"
    pool_option=()
    [ "$form" = screen ] || pool_option=(--cgram-pool)
    menu_lcd=("$displaycodes" lcd --rom=a00 "${pool_option[@]}" -i "$menu")
    run "${menu_lcd[@]}" --format=extern-header -o "$dir/lcd_texts.h"
    run "${menu_lcd[@]}" --format=source --header=lcd_texts.h -o "$dir/lcd_texts.c"
    menu_main "$form" >"$dir/main.c"
    run avr-gcc "${avr[@]}" -std=gnu99 "${flash[@]}" -I "$dir" "$dir/main.c" "$dir/lcd_texts.c" \
        -o "$dir/menu.elf"
    [ "$(data_size "$dir/menu.elf")" -eq 0 ] ||
        fail "the menu's tables take RAM: $(avr-size -A "$dir/menu.elf")"
    menu_size+=("$(flash_bytes "$dir/menu.elf")")
done
[ "${menu_size[1]}" -lt "${menu_size[0]}" ] ||
    fail "the pool takes no less flash: ${menu_size[1]} bytes, by screen ${menu_size[0]}"
echo "measure: a 16-screen Russian menu on A00 in flash: ${menu_size[0]} bytes by screen," \
    "${menu_size[1]} with --cgram-pool (.text + .data)"
echo "ok: firmware compilers"
