#!/usr/bin/env bash
# Builds the headers displaycodes writes, LCD and segments, with firmware compilers: avr-gcc
# for an ATmega328P with the tables in flash through __flash (GNU C) and PROGMEM (C99), avr-g++
# (C++17), and sdcc for the STM8, every warning an error. It checks that in flash the tables
# take no RAM where plain const ones do, that the declare/define pair gives a program of two C
# files one copy of each table, that the C arrays hold the codes that --format=hex prints, and
# compiles the README's loading code, also for texts without custom characters.
#   firmware-compilers.sh <displaycodes> <README.md> <work folder>
set -euo pipefail

[ $# -ge 3 ] || { echo "usage: $0 <displaycodes> <README.md> <work folder>" >&2; exit 2; }
displaycodes=$(readlink -f "$1")
readme=$2
work=$3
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

# The README's loading code, with custom characters and without, with each compiler.
step="README: load"
snippet load >"$work/load.c"
snippet progmem >"$work/progmem.c"
snippet arduino >"$work/arduino.cpp"
snippet arduino-progmem >"$work/arduino-progmem.cpp"
for texts in readme readme-none; do
    step="README: load, $texts"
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
echo "ok: firmware compilers"
