#!/usr/bin/env bash
# Builds a small firmware project with the CMake and the Makefile rules that README.md shows,
# taken out of it between their marker lines, so the README cannot show a rule that does not
# work. Each build has to make the header, compile it as C99 and as C++17 with every warning an
# error, do nothing when nothing changed, leave the header and the objects alone when an edit
# of the messages changes no code, and rebuild when a text changes.
#   build-integration.sh <displaycodes> <README.md> <work folder> [cmake]
set -euo pipefail

[ $# -ge 3 ] || { echo "usage: $0 <displaycodes> <README.md> <work folder> [cmake]" >&2; exit 2; }
displaycodes=$(readlink -f "$1")
readme=$2
work=$3
cmake=${4:-cmake}
here=$(cd "$(dirname "$0")" && pwd)

# The project's builds must not pick up the flags or jobs of whatever runs the test.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS MAKEFLAGS MFLAGS MAKELEVEL
export LC_ALL=C
c_flags="-std=c99 -O2 -Wall -Wextra -pedantic -Werror"
cxx_flags="-std=c++17 -O2 -Wall -Wextra -Werror"

log=$work/last.log
step=
fail() {
    echo "FAIL ($step): $*" >&2
    [ -f "$log" ] && tail -n 40 "$log" >&2
    exit 1
}
run() { # a command whose output goes to the log, shown when it fails
    "$@" >"$log" 2>&1 || fail "'$*' failed"
}

# The fenced block right after the line '<!-- NAME-snippet -->', which must be there once.
snippet() {
    awk -v marker="<!-- $1-snippet -->" '
        $0 == marker { if (seen++) exit 3; state = 1; next }
        state == 1 && /^```/ { state = 2; next }
        state == 1 { exit 3 }
        state == 2 && /^```/ { state = 3; next }
        state == 2 { print }
        END { if (state != 3) exit 3 }
    ' "$readme" || { step=README; fail "not one complete '<!-- $1-snippet -->' block in $readme"; }
}

write_messages() { # folder greeting temperature [extra line]
    {
        echo "# The texts of the thermostat"
        echo "greeting = $2"
        echo "temperature = $3"
        [ $# -lt 4 ] || echo "$4"
    } >"$1/messages.txt"
}

snapshot() { # the times of the header, the objects and the program
    find "$1" -type f \( -name lcd_texts.h -o -name '*.o' -o -name firmware \) \
        -printf '%P %T@\n' | sort
}

check_snapshot_complete() { # a snapshot that misses a file could not see it rebuilt
    local snap=$1
    grep -q '^\(.*/\)\?lcd_texts\.h ' <<<"$snap" || fail "no lcd_texts.h in the build"
    grep -q '^\(.*/\)\?firmware ' <<<"$snap" || fail "no firmware program in the build"
    [ "$(grep -c '\.o ' <<<"$snap")" -ge 3 ] || fail "not all three objects in the build: $snap"
}

unchanged() { # two snapshots
    [ "$1" = "$2" ] || fail "files were rebuilt: $(diff <(echo "$1") <(echo "$2"))"
}

header_time() {
    find "$1" -type f -name lcd_texts.h -printf '%T@\n'
}

# The program prints the codes it was built with; greeting_codes is the greeting's, cgram the
# number of custom characters that the temperature needs.
check_program() { # program greeting_codes cgram
    local out
    out=$("$1") || fail "$1 failed"
    grep -qx "greeting $2" <<<"$out" || fail "the greeting is not '$2' in: $out"
    grep -qx "cgram $3" <<<"$out" || fail "not $3 custom characters in: $out"
    [ "$(grep -c '^slot \([0-9A-F][0-9A-F] \)\{7\}[0-9A-F][0-9A-F]$' <<<"$out")" -eq "$3" ] ||
        fail "not $3 slots of 8 rows in: $out"
    local slot
    for ((slot = 0; slot < $3; ++slot)); do
        grep -q "^temperature .* $(printf %02X $((8 + slot)))\( \|$\)" <<<"$out" ||
            fail "the temperature does not show custom character $slot: $out"
    done
    local length
    length=$(($(wc -w <<<"$2")))
    grep -qx "c++ $length" <<<"$out" || fail "the C++ part does not see the same header: $out"
}

# Both CMake's comment and make's echo of the recipe name the messages file: the rule ran.
ran_rule() {
    grep -q 'messages\.txt' "$log"
}

# Coarse file times: an edit in the same tick as the last build would look like none.
tick() { sleep 1.1; }

# Runs the steps on a project: its source and build folders, a name to report it by, then
# no_work, a pattern that the build's output shows when it does nothing (empty: it shows none),
# settles, 1 where a build after a comment-only edit has nothing left to do (Ninja's restat; make
# runs the rule again, since the header stays older than the messages), and the build command.
# A build with nothing to do: the rule does not run, the build tool says so (where it can), and
# no file of the build changes from the snapshot given.
expect_no_work() {
    local build=$1 no_work=$2 before=$3
    shift 3
    tick
    run "$@"
    ! ran_rule || fail "the rule ran again"
    [ -z "$no_work" ] || grep -q "$no_work" "$log" || fail "the build did something"
    unchanged "$before" "$(snapshot "$build")"
}

exercise() {
    local source=$1 build=$2 name=$3 no_work=$4 settles=$5
    shift 5
    local before after header

    step="$name: first build"
    run "$@"
    check_program "$build/firmware" "A8 70 B8 B3 65 BF" 1
    before=$(snapshot "$build")
    check_snapshot_complete "$before"

    step="$name: nothing changed"
    expect_no_work "$build" "$no_work" "$before" "$@"

    step="$name: comment added to the messages"
    write_messages "$source" "Привет" "Темп. 25°C" "# shown on the first screen"
    run "$@"
    ran_rule || fail "the rule did not run after the edit"
    after=$(snapshot "$build")
    unchanged "$before" "$after"
    check_program "$build/firmware" "A8 70 B8 B3 65 BF" 1
    if [ "$settles" = 1 ]; then
        run "$@"
        grep -q "$no_work" "$log" || fail "the build after the edit did something"
    fi

    step="$name: a text changed"
    header=$(header_time "$build")
    tick
    write_messages "$source" "Пока" "Темп. 25±1°C"
    run "$@"
    ran_rule || fail "the rule did not run after the edit"
    [ "$(header_time "$build")" != "$header" ] || fail "the header was not rewritten"
    check_program "$build/firmware" "A8 6F BA 61" 2
    before=$(snapshot "$build")

    step="$name: nothing changed after the change"
    expect_no_work "$build" "$no_work" "$before" "$@"
    echo "ok: $name"
}

rm -rf "$work"
mkdir -p "$work"
cmake_rules=$(snippet cmake)
make_rules=$(snippet make)

# CMake: once with Ninja and the program given on the command line, once with Unix Makefiles
# and the program found on PATH, the two ways the README offers.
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
        run "${configure[@]}" "-DDISPLAYCODES=$displaycodes"
        no_work="^ninja: no work to do\.$"
        settles=1
    else
        run env "PATH=$(dirname "$displaycodes"):$PATH" "${configure[@]}"
        no_work=
        settles=0
    fi
    found=$(sed -n 's/^DISPLAYCODES:[A-Z]*=//p' "$build/CMakeCache.txt")
    [ "$(readlink -f "$found")" = "$displaycodes" ] || fail "the project uses '$found'"
    exercise "$source" "$build" "$name" "$no_work" "$settles" "$cmake" --build "$build"
done

# make: the README's rule with the objects and the program around it, built in the source folder.
name="make"
source="$work/make"
mkdir -p "$source"
cp "$here/main.c" "$here/screen.c" "$here/texts.cpp" "$source/"
write_messages "$source" "Привет" "Темп. 25°C"
{
    printf 'CC = gcc\nCFLAGS = %s\nCXX = g++\nCXXFLAGS = %s\n\n' "$c_flags" "$cxx_flags"
    printf '.PHONY: all\nall: firmware\n\n'
    # shellcheck disable=SC2016 # make's variables, for make to expand
    printf 'firmware: main.o screen.o texts.o\n\t$(CXX) -o $@ main.o screen.o texts.o\n\n'
    printf 'screen.o: screen.c lcd_texts.h\ntexts.o: texts.cpp lcd_texts.h\n\n'
    echo "$make_rules"
} >"$source/Makefile"
exercise "$source" "$source" "$name" "Nothing to be done for 'all'" 0 \
    env "PATH=$(dirname "$displaycodes"):$PATH" make -C "$source"
