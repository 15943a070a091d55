#!/usr/bin/env bash
# Checks the sources against the project's .clang-format and runs clang-tidy with the project's
# .clang-tidy over every tracked translation unit, each through the build that compiles it
# (default, fuzz, windows). Fails on any finding, and on a unit that no build compiles.
#   scripts/lint.sh          both checks (the three presets must be configured and built)
#   scripts/lint.sh --fix    rewrites the files that clang-format would change, then checks
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

mapfile -t sources < <(git ls-files '*.cpp' '*.h')

if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${sources[@]}"
fi

echo "clang-format: ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

# Includes name their folder: a shared header as "codes/HexText.h", never by a climb out of the
# folder, and displaycodes, which has no core/ of its own, never as "core/..." (that would
# quietly reach a window's header of the same name). displaycodes includes no window's header
# at all: what it shares with them is in codes/.
if grep -nE '^\s*#\s*include\s*"[^"]*\.\./' "${sources[@]}"; then
    echo "lint: an include above climbs with ../; name the folder instead" >&2
    exit 1
fi
if grep -nE '^\s*#\s*include\s*"(core|codeconv|segpick)/' $(printf '%s\n' "${sources[@]}" | grep '^displaycodes/'); then
    echo "lint: displaycodes includes no window's header; what it shares with them is in codes/" >&2
    exit 1
fi

# displaycodes, the file writer and the shared codes keep their functions short enough to read
# at once: a longer one is split into named steps. Tests and fuzz targets are left out.
mapfile -t product < <(printf '%s\n' "${sources[@]}" | grep -E '^(codes|displaycodes|fileio)/' |
                           grep -vE '/(tests|fuzz)/')
if ! python3 "$root/scripts/function-length.py" --limit 60 "${product[@]}"; then
    echo "lint: a function above is longer than 60 lines; split it into named steps" >&2
    exit 1
fi

# Every translation unit, each through the build that compiles it: the default build, then
# the fuzz targets (clang) and the Windows-only sources (mingw-w64) through theirs.
units_of() { # compile_commands.json -> the tracked .cpp files it compiles
    grep -o '"file": "[^"]*"' "$1" | sed 's/"file": "\(.*\)"/\1/' | sed "s|^$root/||" | sort -u |
        comm -12 - <(git ls-files '*.cpp' | sort)
}
checked=()
findings=0
for preset in default fuzz windows; do
    build="$root/build/$preset"
    if [ ! -f "$build/compile_commands.json" ]; then
        echo "lint: configure and build the $preset preset first" >&2
        exit 2
    fi
    mapfile -t units < <(units_of "$build/compile_commands.json" | grep -vxF -f <(printf '%s\n' "${checked[@]}" ""))
    echo "clang-tidy ($preset): ${#units[@]} translation units"
    [ ${#units[@]} -eq 0 ] && continue
    # The builds' flags are GCC's; clang knows not all of them (-Wno-restrict).
    extra=(-extra-arg=-Wno-unknown-warning-option)
    if [ "$preset" = windows ]; then
        # clang for the cross compiler's target, with its C++ and Windows headers (not GCC's
        # own builtin headers, which clang has in its own form).
        # grep stops at the first command itself: a head after it would end it by SIGPIPE, which
        # pipefail takes for a failure once the file is long.
        cxx=$(grep -m 1 -o '"command": "[^ ]*' "$build/compile_commands.json" | cut -d'"' -f4)
        extra+=(-extra-arg=--target=x86_64-w64-mingw32 -extra-arg=-nostdinc++)
        while read -r dir; do
            extra+=("-extra-arg=-isystem$dir")
        done < <(echo | "$cxx" -xc++ -E -v - 2>&1 |
                     sed -n '/#include <...> search starts here/,/End of search list/s/^ //p' |
                     grep -v '/include$\|/include-fixed$')
        extra+=("-extra-arg=-isystem/usr/x86_64-w64-mingw32/include")
    fi
    log="$build/clang-tidy.log"
    if ! run-clang-tidy -quiet -p "$build" -j "$(nproc)" "${extra[@]}" "${units[@]/#/$root/}" >"$log" 2>&1; then
        grep -E 'warning:|error:' "$log" | grep -v 'warnings generated' | sort -u || cat "$log"
        echo "clang-tidy ($preset): findings above (full log: $log)" >&2
        findings=1
    fi
    checked+=("${units[@]}")
done
# The small firmware of the build-integration test is built by that test alone, as C99 and
# C++17 with every warning an error; it is no part of the project's builds.
mapfile -t unchecked < <(git ls-files '*.cpp' | grep -v '^displaycodes/tests/buildsystem/' | sort |
                             comm -23 - <(printf '%s\n' "${checked[@]}" | sort))
if [ ${#unchecked[@]} -ne 0 ]; then
    echo "clang-tidy: in no build, so never checked: ${unchecked[*]}" >&2
    findings=1
fi
[ "$findings" -eq 0 ] || exit 1
echo "clang-tidy: no findings in ${#checked[@]} translation units"
