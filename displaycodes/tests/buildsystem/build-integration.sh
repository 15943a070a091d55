#!/usr/bin/env bash
# Builds a small firmware project with the CMake and the Makefile rules that docs/firmware.md
# shows, taken out of it between their marker lines, so the docs cannot show a rule that does
# not work. The rules name an A00 module's ROM, so the program must show the A00 codes. Each build
# has to make the header and the C file, compile them as C99 and as C++17 with every warning an
# error, hold each text once, run displaycodes once (one command writes every file) for a
# changed messages file and never for an unchanged one, print each warning of the messages once,
# leave the files and the objects alone when an edit of the messages changes no code, and
# rebuild when a text changes, also to texts that need no custom character, and when the ROM
# changes, to that ROM's codes. The CMake rule also leaves the preview of the screens beside
# them, from the same run, in pages of 16 screens, which hold 100 screens as well.
#   build-integration.sh <displaycodes> <firmware.md> <work folder> [cmake]
set -euo pipefail

[ $# -ge 3 ] || { echo "usage: $0 <displaycodes> <firmware.md> <work folder> [cmake]" >&2; exit 2; }
displaycodes=$(readlink -f "$1")
readme=$2
work=$3
cmake=${4:-cmake}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=common.sh
. "$here/common.sh"

# The project's builds must not pick up the flags or jobs of whatever runs the test.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS MAKEFLAGS MFLAGS MAKELEVEL
export LC_ALL=C
c_flags="-std=c99 -O2 -Wall -Wextra -pedantic -Werror"
cxx_flags="-std=c++17 -O2 -Wall -Wextra -Werror"
log=$work/last.log

# The snowman, line 4 column 16, is in no ROM: its warning shows how often a build printed it.
write_messages() { # folder greeting temperature [extra line]
    {
        echo "# The texts of the thermostat"
        echo "greeting = $2"
        echo "temperature = $3"
        echo "weather = Snow ☃"
        [ $# -lt 4 ] || echo "$4"
    } >"$1/messages.txt"
}

build() { # the build command; its runs of displaycodes are then in $ran
    : >"$runs"
    run "$@"
    ran=$(wc -l <"$runs")
}

snapshot() { # the times of the generated files, the objects and the program
    find "$1" -type f \( -name 'lcd_texts.[ch]' -o -name '*.o' -o -name firmware \) \
        -printf '%P %T@\n' | sort
}

check_snapshot_complete() { # a snapshot that misses a file could not see it rebuilt
    local snap=$1
    grep -q '^\(.*/\)\?lcd_texts\.h ' <<<"$snap" || fail "no lcd_texts.h in the build"
    grep -q '^\(.*/\)\?lcd_texts\.c ' <<<"$snap" || fail "no lcd_texts.c in the build"
    grep -q '^\(.*/\)\?firmware ' <<<"$snap" || fail "no firmware program in the build"
    [ "$(grep -c '\.o ' <<<"$snap")" -ge 4 ] || fail "not all four objects in the build: $snap"
}

unchanged() { # two snapshots
    [ "$1" = "$2" ] || fail "files were rebuilt: $(diff <(echo "$1") <(echo "$2"))"
}

header_time() {
    find "$1" -type f -name lcd_texts.h -printf '%T@\n'
}

# The program prints the codes it was built with, and each custom character it loads; the codes
# expected are the A00 ROM's, written by hand: ASCII, a Latin look-alike for a Russian letter of
# the same shape, 0xDF for the degree sign, and custom characters 0x08, 0x09, ... in the order
# of first use over both texts.
check_program() { # program greeting_codes temperature_codes cgram
    local out
    out=$("$1") || fail "$1 failed"
    grep -qx "greeting $2" <<<"$out" || fail "the greeting is not '$2' in: $out"
    grep -qx "temperature $3" <<<"$out" || fail "the temperature is not '$3' in: $out"
    grep -qx "cgram $4" <<<"$out" || fail "not $4 custom characters in: $out"
    [ "$(grep -c '^slot \([0-9A-F][0-9A-F] \)\{7\}[0-9A-F][0-9A-F]$' <<<"$out")" -eq "$4" ] ||
        fail "not $4 slots of 8 rows in: $out"
    grep -qx "c++ $(($(wc -w <<<"$2")))" <<<"$out" ||
        fail "the C++ part does not see the same header: $out"
    # One definition of the texts for the whole program, however many files use them.
    grep -qx "greetings one" <<<"$out" || fail "the files do not share one greeting: $out"
    [ "$(nm "$1" | grep -c ' greeting$')" -eq 1 ] || fail "not one greeting in: $(nm "$1")"
}

# A build with nothing to do: displaycodes does not run, the build tool says so (where it
# can), and no file of the build changes from the snapshot given.
expect_no_work() {
    local build=$1 no_work=$2 before=$3
    shift 3
    tick
    build "$@"
    [ "$ran" -eq 0 ] || fail "displaycodes ran $ran times"
    [ -z "$no_work" ] || grep -q "$no_work" "$log" || fail "the build did something"
    unchanged "$before" "$(snapshot "$build")"
}

# A build after an edit of the messages or the options runs the rule's one displaycodes command
# once, and so prints each warning once.
expect_rule_ran() { # [rom]
    [ "$ran" -eq 1 ] || fail "displaycodes ran $ran times"
    local warned
    warned=$(grep -c "messages\.txt:4:16: warning: U+2603 '☃' is not in ROM ${1:-a00}; written as 0x3F$" \
        "$log" || true)
    [ "$warned" -eq 1 ] || fail "the build printed the snowman's warning $warned times"
}

# After the texts without custom characters (the last step of `exercise`), another ROM: the
# command is rebuilt with the build's new options and the program shows A02's codes, where the
# degree sign is doubtful and so a custom character; then a build with the same options does
# nothing.
expect_rom_change() { # build folder, pattern of no work, build command with LCD_ROM=a02
    local build=$1 no_work=$2
    shift 2
    build "$@"
    expect_rule_ran a02
    check_program "$build/firmware" "48 65 6C 6C 6F" "54 65 6D 70 20 32 35 08 43" 1
    step="$step, then nothing changed"
    expect_no_work "$build" "$no_work" "$(snapshot "$build")" "$@"
}

# Coarse file times: an edit in the same tick as the last build would look like none.
tick() { sleep 1.1; }

# Runs the steps on a project: its source and build folders, a name to report it by, a pattern
# that the build's output shows when it does nothing (empty: it shows none), and the build
# command.
exercise() {
    local source=$1 build=$2 name=$3 no_work=$4
    shift 4
    local before after header

    step="$name: first build"
    build "$@"
    expect_rule_ran
    check_program "$build/firmware" "08 70 09 0A 65 0B" "54 65 0C 0D 2E 20 32 35 DF 43" 6
    before=$(snapshot "$build")
    check_snapshot_complete "$before"

    step="$name: nothing changed"
    expect_no_work "$build" "$no_work" "$before" "$@"

    step="$name: comment added to the messages"
    write_messages "$source" "Привет" "Темп. 25°C" "# shown on the first screen"
    build "$@"
    expect_rule_ran
    after=$(snapshot "$build")
    unchanged "$before" "$after"
    check_program "$build/firmware" "08 70 09 0A 65 0B" "54 65 0C 0D 2E 20 32 35 DF 43" 6
    step="$name: nothing changed after the comment"
    expect_no_work "$build" "$no_work" "$before" "$@"

    step="$name: a text changed"
    header=$(header_time "$build")
    tick
    write_messages "$source" "Пока" "Темп. 25±1°C"
    build "$@"
    expect_rule_ran
    [ "$(header_time "$build")" != "$header" ] || fail "the header was not rewritten"
    check_program "$build/firmware" "08 6F 09 61" "54 65 0A 0B 2E 20 32 35 0C 31 DF 43" 5
    before=$(snapshot "$build")

    step="$name: nothing changed after the change"
    expect_no_work "$build" "$no_work" "$before" "$@"

    step="$name: texts without custom characters"
    tick
    write_messages "$source" "Hello" "Temp 25°C"
    build "$@"
    expect_rule_ran
    check_program "$build/firmware" "48 65 6C 6C 6F" "54 65 6D 70 20 32 35 DF 43" 0
    echo "ok: $name"
}

rm -rf "$work"
# The builds run displaycodes through this, which counts the runs.
runs=$work/runs
mkdir -p "$work/bin"
cat >"$work/bin/displaycodes" <<SHIM
#!/bin/sh
echo run >>"$runs"
exec "$displaycodes" "\$@"
SHIM
chmod +x "$work/bin/displaycodes"
counted=$work/bin/displaycodes
cmake_rules=$(snippet cmake)
make_rules=$(snippet make)

# CMake: once with Ninja and the program given on the command line, once with Unix Makefiles
# and the program found on PATH, the two ways the docs offer.
# shellcheck disable=SC2016 # CMake's variable, as the rule spells it
commands=$(grep -c 'COMMAND \${DISPLAYCODES} ' <<<"$cmake_rules" || true)
step="firmware.md: cmake"
[ "$commands" -eq 1 ] || fail "the CMake rule has $commands displaycodes commands, not one"
for generator in Ninja "Unix Makefiles"; do
    name="cmake, $generator"
    source="$work/cmake-${generator// /-}/source"
    build="$work/cmake-${generator// /-}/build"
    mkdir -p "$source" "$build"
    cp "$here/main.c" "$here/screen.c" "$here/texts.cpp" "$source/"
    write_messages "$source" "Привет" "Темп. 25°C"
    {
        echo "cmake_minimum_required(VERSION 3.18)"
        echo "project(thermostat C CXX)"
        echo "$cmake_rules"
        echo "target_sources(firmware PRIVATE screen.c texts.cpp)"
    } >"$source/CMakeLists.txt"
    configure=("$cmake" -S "$source" -B "$build" -G "$generator"
               -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
               "-DCMAKE_C_FLAGS=$c_flags" "-DCMAKE_CXX_FLAGS=$cxx_flags")
    step="$name: configure"
    if [ "$generator" = Ninja ]; then
        run "${configure[@]}" "-DDISPLAYCODES=$counted"
        no_work="^ninja: no work to do\.$"
    else
        run env "PATH=$work/bin:$PATH" "${configure[@]}"
        no_work=
    fi
    found=$(sed -n 's/^DISPLAYCODES:[A-Z]*=//p' "$build/CMakeCache.txt")
    [ "$found" = "$counted" ] || fail "the project uses '$found'"
    exercise "$source" "$build" "$name" "$no_work" "$cmake" --build "$build"
    # The rule's other output: the pages of the screens of the messages as they are now.
    step="$name: the pictures beside the header"
    "$displaycodes" preview --rom=a00 -i "$source/messages.txt" --format=png >"$work/expected.png" \
        2>/dev/null
    cmp -s "$build/lcd_screens/0001.png" "$work/expected.png" ||
        fail "lcd_screens/0001.png is not the preview of the messages"
    [ "$(ls "$build/lcd_screens")" = 0001.png ] || fail "more than one page of one screen"
    # The ROM is part of the rule's command line, which the generators compare.
    step="$name: another ROM"
    tick
    if [ "$generator" = Ninja ]; then
        run "$cmake" -S "$source" -B "$build" -DLCD_ROM=a02
    else
        run env "PATH=$work/bin:$PATH" "$cmake" -S "$source" -B "$build" -DLCD_ROM=a02
    fi
    expect_rom_change "$build" "$no_work" "$cmake" --build "$build"
    echo "ok: $name, another ROM"
done

# 100 screens, past what one picture holds: the CMake rule in a project of its own, whose
# program only includes the header, draws seven pages of 16, the last of 4, each the picture of
# its own screens; then 20 screens, and the pages past the second are gone.
name="cmake, 100 screens"
source="$work/cmake-pages/source"
build="$work/cmake-pages/build"
mkdir -p "$source" "$build"
printf '#include "lcd_texts.h"\nint main(void) { return 0; }\n' >"$source/main.c"
{
    echo "cmake_minimum_required(VERSION 3.18)"
    echo "project(screens C)"
    echo "$cmake_rules"
} >"$source/CMakeLists.txt"
step="$name: configure"
run "$cmake" -S "$source" -B "$build" -G Ninja -DCMAKE_C_COMPILER=gcc "-DDISPLAYCODES=$displaycodes"
for count in 100 20; do
    step="$name: $count screens"
    tick
    for ((i = 0; i < count; ++i)); do
        printf '[screen%d]\ngreeting%d = Hello %d\n' "$i" "$i" "$i"
    done >"$source/messages.txt"
    run "$cmake" --build "$build"
    pages=$(((count + 15) / 16))
    [ "$(find "$build/lcd_screens" -type f | wc -l)" -eq "$pages" ] ||
        fail "not $pages pages: $(ls "$build/lcd_screens")"
    for ((page = 1; page <= pages; ++page)); do
        for ((i = (page - 1) * 16; i < page * 16 && i < count; ++i)); do
            printf '[screen%d]\ngreeting%d = Hello %d\n' "$i" "$i" "$i"
        done >"$work/page.txt"
        "$displaycodes" preview --rom=a00 -i "$work/page.txt" -o "$work/page.png"
        cmp -s "$build/lcd_screens/$(printf '%04d' "$page").png" "$work/page.png" ||
            fail "page $page is not the picture of its screens"
    done
done
echo "ok: $name"

# make: the documented rule with the objects and the program around it, built in the source folder.
name="make"
commands=$(grep -c "$(printf '^\t')displaycodes " <<<"$make_rules" || true)
step="firmware.md: make"
[ "$commands" -eq 1 ] || fail "the make rule has $commands displaycodes commands, not one"
source="$work/make"
mkdir -p "$source"
cp "$here/main.c" "$here/screen.c" "$here/texts.cpp" "$source/"
write_messages "$source" "Привет" "Темп. 25°C"
{
    printf 'CC = gcc\nCFLAGS = %s\nCXX = g++\nCXXFLAGS = %s\n\n' "$c_flags" "$cxx_flags"
    printf '.PHONY: all\nall: firmware\n\n'
    # shellcheck disable=SC2016 # make's variables, for make to expand
    printf 'firmware: main.o screen.o texts.o lcd_texts.o\n\t$(CXX) -o $@ $^\n\n'
    printf 'screen.o: screen.c lcd_texts.h\ntexts.o: texts.cpp lcd_texts.h\n\n'
    echo "$make_rules"
} >"$source/Makefile"
exercise "$source" "$source" "$name" "Nothing to be done for 'all'" \
    env "PATH=$work/bin:$PATH" make -C "$source"
# make keeps the options in lcd_texts.options, rewritten only when they change.
step="$name: another ROM"
tick
expect_rom_change "$source" "Nothing to be done for 'all'" \
    env "PATH=$work/bin:$PATH" make -C "$source" LCD_ROM=a02
step="$name: the ROM of the Makefile again"
tick
build env "PATH=$work/bin:$PATH" make -C "$source"
expect_rule_ran
check_program "$source/firmware" "48 65 6C 6C 6F" "54 65 6D 70 20 32 35 DF 43" 0
echo "ok: $name, another ROM"
