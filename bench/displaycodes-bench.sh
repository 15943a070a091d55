#!/usr/bin/env bash
# Throughput of `displaycodes lcd` on a large Russian messages file beside iconv's recoding of
# the same file to Windows-1251, the same file split into SCREENS screens beside it as one
# screen, and the program's start-up time, without glyph files and with one of GLYPHS glyphs.
#   bench/displaycodes-bench.sh [displaycodes]   (default: build/default/displaycodes/displaycodes)
# SIZE_MIB (10), SCREENS (10000), RUNS (5, the best counts), START_RUNS (200, the median
# counts) and GLYPHS (1000) change the measure; KEEP=FILE keeps the messages file there, to profile the program on it. The file comes
# from a fixed word list and a fixed generator, so every run and machine reads the same bytes.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/default/displaycodes/displaycodes}
size_mib=${SIZE_MIB:-10}
screens=${SCREENS:-10000}
runs=${RUNS:-5}
start_runs=${START_RUNS:-200}
glyph_count=${GLYPHS:-1000}
[ -x "$program" ] || { echo "no program at $program; build it first" >&2; exit 2; }
command -v iconv >/dev/null || { echo "iconv is missing" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
messages=$work/messages.txt

# Sentences of 4 to 12 words with numbers and punctuation, from a linear congruential generator
# (the constants of Numerical Recipes), cut to whole lines at the size asked for.
LC_ALL=C awk -v limit=$((size_mib * 1048576)) 'BEGIN {
    n = split("привет мир температура давление влажность заряд батареи ошибка датчика " \
              "включено выключено готово ожидание настройка меню время дата сеть " \
              "Москва Новосибирск Ёлка счётчик насос клапан открыт закрыт уровень воды " \
              "скорость ветра частота напряжение ток мощность режим ручной автомат " \
              "Внимание Тревога Сброс Пуск Стоп этаж дверь свет подъезд код доступа", word, " ")
    split(", . ! ? : ; - № ° ( )", mark, " ")
    seed = 20261221
    bytes = 0
    for (line = 1; bytes < limit; ++line) {
        seed = (seed * 1664525 + 1013904223) % 4294967296
        count = 4 + int(seed / 65536) % 9
        text = ""
        for (w = 0; w < count; ++w) {
            seed = (seed * 1664525 + 1013904223) % 4294967296
            r = int(seed / 65536)
            piece = (r % 7 == 0) ? sprintf("%d", r % 1000) : word[1 + r % n]
            if (r % 5 == 0) piece = piece mark[1 + int(r / 5) % 11]
            text = text (w ? " " : "") piece
        }
        out = sprintf("m%06d = %s", line, text)
        if (bytes + length(out) + 1 > limit) break
        print out
        bytes += length(out) + 1
    }
}' >"$messages"
[ -z "${KEEP:-}" ] || cp "$messages" "$KEEP"
bytes=$(stat -c %s "$messages")
lines=$(wc -l <"$messages")
# The same messages under SCREENS [NAME] lines, as evenly as whole messages allow.
screened=$work/screened.txt
awk -v lines="$lines" -v screens="$screens" '
    { s = int((NR - 1) * screens / lines) }
    NR == 1 || s != last { printf "[s%05d]\n", s; last = s }
    { print }' "$messages" >"$screened"
screen_count=$(grep -c '^\[' "$screened")

# Wall time of one run, in microseconds; the command's status must be 0.
run_us() {
    local t0 t1
    t0=${EPOCHREALTIME/./}
    "$@" >/dev/null 2>"$work/stderr" || { cat "$work/stderr" >&2; exit 1; }
    t1=${EPOCHREALTIME/./}
    echo $((t1 - t0))
}

# Best wall time of RUNS runs, in microseconds.
best_us() {
    local best='' i t
    for ((i = 0; i < runs; ++i)); do
        t=$(run_us "$@")
        if [ -z "$best" ] || ((t < best)); then best=$t; fi
    done
    echo "$best"
}

# Median wall time of START_RUNS runs, in microseconds.
median_us() {
    local i t0 t1 times=()
    for ((i = 0; i < start_runs; ++i)); do
        t0=${EPOCHREALTIME/./}
        "$@" >/dev/null 2>&1
        t1=${EPOCHREALTIME/./}
        times+=($((t1 - t0)))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$((start_runs / 2 + 1))p"
}

# One screen and many in turn, so that both meet the same load on a busy machine.
dc_us='' screens_us=''
for ((i = 0; i < runs; ++i)); do
    t=$(run_us "$program" lcd --format hex -i "$messages")
    if [ -z "$dc_us" ] || ((t < dc_us)); then dc_us=$t; fi
    t=$(run_us "$program" lcd --format hex -i "$screened")
    if [ -z "$screens_us" ] || ((t < screens_us)); then screens_us=$t; fi
done
for file in "$messages" "$screened"; do
    if "$program" lcd --format hex -i "$file" 2>&1 >/dev/null | grep -q warning; then
        echo "displaycodes warned on $file:" >&2
        "$program" lcd --format hex -i "$file" 2>&1 >/dev/null | head -n 3 >&2
        exit 1
    fi
done
iconv_us=$(best_us iconv -f UTF-8 -t WINDOWS-1251 "$messages")
start_us=$(median_us "$program" lcd Привет)
true_us=$(median_us /bin/true)

# A glyph file of GLYPHS glyphs of the private-use plane 15, U+F0000 on, each a different
# pattern of dots, the text using the first one; its start beside the start without it, in
# turn, so that both meet the same load. The glyphs must cost less than 1 ms a start.
glyphs=$work/glyphs.txt
LC_ALL=C awk -v count="$glyph_count" 'BEGIN {
    for (g = 0; g < count; ++g) {
        printf "U+%05X:\n", 983040 + g
        for (r = 0; r < 8; ++r) {
            bits = int(g / (2 ^ (r % 4))) % 32
            row = ""
            for (b = 4; b >= 0; --b) row = row (int(bits / (2 ^ b)) % 2 ? "#" : ".")
            print row
        }
        print ""
    }
}' >"$glyphs"
glyph_text=$(printf 'Привет \U000F0000')
plain_times=() glyph_times=()
for ((i = 0; i < start_runs; ++i)); do
    plain_times+=("$(run_us "$program" lcd Привет)")
    glyph_times+=("$(run_us "$program" lcd --glyphs="$glyphs" "$glyph_text")")
done
median_of() { printf '%s\n' "$@" | sort -n | sed -n "$(($# / 2 + 1))p"; }
plain_us=$(median_of "${plain_times[@]}")
glyphs_us=$(median_of "${glyph_times[@]}")

mb_per_s() { awk -v b="$bytes" -v us="$1" 'BEGIN { printf "%.1f", b / us }'; }
ms() { awk -v us="$1" 'BEGIN { printf "%.2f", us / 1000 }'; }

echo "input: $bytes bytes ($lines messages) of UTF-8 Russian text; best of $runs runs"
printf '%-52s %10s %10s\n' "command" "time, ms" "MB/s"
printf '%-52s %10s %10s\n' "displaycodes lcd --format hex -i FILE >/dev/null" \
    "$(ms "$dc_us")" "$(mb_per_s "$dc_us")"
printf '%-52s %10s %10s\n' "iconv -f UTF-8 -t WINDOWS-1251 FILE >/dev/null" \
    "$(ms "$iconv_us")" "$(mb_per_s "$iconv_us")"
printf '%-52s %10s %10s\n' "the same in $screen_count screens" \
    "$(ms "$screens_us")" "$(mb_per_s "$screens_us")"
echo "displaycodes / iconv throughput: $(awk -v a="$iconv_us" -v b="$dc_us" \
    'BEGIN { printf "%.2f", a / b }')"
screens_ratio=$(awk -v a="$screens_us" -v b="$dc_us" 'BEGIN { printf "%.2f", a / b }')
echo "$screen_count screens / one screen, time: $screens_ratio (at most 1.5)"
echo "start-up, median of $start_runs runs: displaycodes lcd Привет $(ms "$start_us") ms" \
    "(/bin/true $(ms "$true_us") ms)"
glyphs_extra_us=$((glyphs_us - plain_us))
echo "start-up with --glyphs of $glyph_count glyphs, median of $start_runs runs in turn:" \
    "$(ms "$glyphs_us") ms beside $(ms "$plain_us") ms without: $(ms "$glyphs_extra_us") ms more" \
    "(under 1)"
# Peak memory (resident set, /usr/bin/time -v) against the input's size, which must stay
# within 4 times the input and 16 MiB: the Russian file, then at MEM_MIB (256, the input
# limit) MiB the smallest messages there are, "a=x" lines of the shortest names of their own
# (a name is given once in every format), where the cost of a message over its text counts
# most, and messages of 13 bytes as a header, a JSON document and a C file written with -o.
memory_failed=''
if [ -x /usr/bin/time ]; then
    mem_bytes=$(( ${MEM_MIB:-256} * 1048576 - 1 ))
    tiny=$work/tiny.txt
    # Lines NAME=TEXT up to the input limit, NAME the shortest names of their own: message n's
    # name is n in the letters a C name starts with, then in those it goes on with.
    shortest_names() {
        LC_ALL=C awk -v limit="$mem_bytes" -v text="$1" '
            BEGIN {
                first = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_"
                rest = first "0123456789"
                for (n = 0; ; ++n) {
                    name = substr(first, n % 53 + 1, 1)
                    for (k = int(n / 53); k > 0; k = int((k - 1) / 63)) {
                        name = name substr(rest, (k - 1) % 63 + 1, 1)
                    }
                    b += length(name) + length(text) + 2
                    if (b > limit) {
                        break
                    }
                    print name "=" text
                }
            }'
    }
    shortest_names x >"$tiny"
    named=$work/named.txt
    LC_ALL=C awk -v limit="$mem_bytes" \
        'BEGIN { for (n = 0; b + 13 <= limit; ++n) { printf "m%07x = x\n", n; b += 13 } }' >"$named"
    # A run's own failure (--strict's warning) is no failure of the row: its memory counts.
    peak_kib() {
        { /usr/bin/time -v "$@" 2>&1 >/dev/null || true; } |
            awk -F': ' '/Maximum resident set size/ { print $2 }'
    }
    # A row within 4 times the input and allowance_mib MiB (16 unless given).
    memory_row() {
        local file=$1 what=$2 size kib
        shift 2
        size=$(stat -c %s "$file")
        kib=$(peak_kib "$program" "$@" -i "$file")
        printf 'peak memory of displaycodes %s, %s bytes: %s KiB, %s times the input\n' \
            "$what" "$size" "$kib" "$(awk -v k="$kib" -v b="$size" 'BEGIN { printf "%.2f", k * 1024 / b }')"
        awk -v k="$kib" -v b="$size" -v a="${allowance_mib:-16}" \
            'BEGIN { exit !(k * 1024 <= 4 * b + a * 1048576) }' ||
            memory_failed="$memory_failed $what"
    }
    memory_row "$messages" "lcd -i FILE (Russian)" lcd
    memory_row "$tiny" "lcd -i FILE (a=x lines, names of their own)" lcd
    memory_row "$named" "lcd --format=header -i FILE" lcd --format=header
    memory_row "$named" "lcd --format=json -i FILE" lcd --format=json
    memory_row "$named" "lcd --format=source -o FILE.c" lcd --format=source --header=lcd.h \
        -o "$work/out.c"
    rm -f "$tiny" "$named" "$work/out.c"
    # The worst shapes, each within 4 times the input and 64 MiB: one message of 64 MiB and
    # of the input limit in the plain, header, JSON and -o outputs; lines that each warn
    # ("NAME=☃", no ROM has it); segments on the smallest messages; one message whose name is
    # 1 MiB long, and 64 MiB.
    shape_row() { allowance_mib=64 memory_row "$@"; }
    for mib in 64 "${MEM_MIB:-256}"; do
        long=$work/long.txt
        {
            printf 'm = '
            LC_ALL=C awk -v limit=$((mib * 1048576 - 1)) \
                'BEGIN { for (b = 5; b + 1024 <= limit; b += 1024) printf "%1024s", ""; print "" }' |
                tr ' ' a
        } >"$long"
        shape_row "$long" "lcd, one message of $mib MiB" lcd
        shape_row "$long" "lcd --format=header, one message of $mib MiB" lcd --format=header
        shape_row "$long" "lcd --format=json, one message of $mib MiB" lcd --format=json
        shape_row "$long" "lcd -o FILE.c, one message of $mib MiB" lcd --format=source \
            --header=lcd.h -o "$work/out.c"
        rm -f "$long" "$work/out.c"
    done
    warns=$work/warns.txt
    shortest_names $'\342\230\203' >"$warns"
    shape_row "$warns" "lcd, every line a warning" lcd
    # The run stops at its first warning, and must not hold the rest meanwhile.
    shape_row "$warns" "lcd --strict, every line a warning" lcd --strict
    rm -f "$warns"
    digits=$work/digits.txt
    shortest_names 8 >"$digits"
    shape_row "$digits" "segments, NAME=8 lines" segments
    rm -f "$digits"
    LC_ALL=C awk -v limit="$mem_bytes" \
        'BEGIN { for (n = 0; b + 13 <= limit; ++n) { printf "m%07x = 8\n", n; b += 13 } }' >"$digits"
    shape_row "$digits" "segments --format=header, m0000000 = 8 lines" segments --format=header
    rm -f "$digits"
    name=$work/name.txt
    for kib in 1024 65536; do
        {
            printf m
            LC_ALL=C awk -v n="$kib" 'BEGIN { for (i = 0; i < n; ++i) printf "%1024s", "" }' |
                tr ' ' n
            printf ' = x\n'
        } >"$name"
        shape_row "$name" "lcd --format=header, a name of $((kib / 1024)) MiB" lcd --format=header
    done
    rm -f "$name"
    # Many screens: empty ones with the shortest names ("[s0]" and on, in 62 letters and
    # digits), and screens of one message each, plain and as a header (which writes some
    # 13 GB). SCREENS_MEM=0 leaves them out.
    if [ "${SCREENS_MEM:-1}" != 0 ]; then
        screens_file=$work/screens.txt
        LC_ALL=C awk -v limit="$mem_bytes" 'BEGIN {
            d = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
            for (len = 1; b < limit; ++len) {
                for (n = 0; n < 62 ^ len; ++n) {
                    name = ""
                    v = n
                    for (k = 0; k < len; ++k) { name = substr(d, v % 62 + 1, 1) name; v = int(v / 62) }
                    if (b + len + 4 > limit) { b = limit; break }
                    printf "[s%s]\n", name; b += len + 4
                } } }' >"$screens_file"
        shape_row "$screens_file" "lcd, empty screens" lcd
        LC_ALL=C awk -v limit="$mem_bytes" 'BEGIN {
            for (n = 0; b + 22 <= limit; ++n) { printf "[s%07x]\nm%07x=x\n", n, n; b += 22 } }' \
            >"$screens_file"
        shape_row "$screens_file" "lcd, screens of one message each" lcd
        shape_row "$screens_file" "lcd --format=header, screens of one message each" lcd --format=header
        rm -f "$screens_file"
    fi
fi
# The preview's worst shapes, peak memory and wall time (/usr/bin/time -v) against the input,
# which must stay within 4 times the input and 64 MiB: PREVIEW_SCREENS (50000) small screens as
# one SVG and one PNG (refused at once from their size: status 2), the same as pages of 16, as
# SVG and, of PREVIEW_PNG_SCREENS (2000) screens since a page takes a third of a second to
# draw, as PNG; then one message of PREVIEW_MIB (64) MiB with --segments (refused from its
# length).
preview_failed=''
if [ -x /usr/bin/time ]; then
    small=$work/small.txt
    few=$work/few.txt
    LC_ALL=C awk -v n="${PREVIEW_SCREENS:-50000}" \
        'BEGIN { for (i = 0; i < n; ++i) printf "[s%d]\nm%d = Hi %d\n", i, i, i }' >"$small"
    LC_ALL=C awk -v n="${PREVIEW_PNG_SCREENS:-2000}" \
        'BEGIN { for (i = 0; i < n; ++i) printf "[s%d]\nm%d = Hi %d\n", i, i, i }' >"$few"
    long=$work/long.txt
    { printf 'm = '; head -c "$(( ${PREVIEW_MIB:-64} * 1048576 - 5 ))" /dev/zero | tr '\0' 8; echo; } >"$long"
    preview_row() { # file, what it measures, the status it must end with, the arguments
        local file=$1 what=$2 status=$3 size report kib wall code
        shift 3
        size=$(stat -c %s "$file")
        report=$(/usr/bin/time -v "$program" "$@" -i "$file" 2>&1 >/dev/null || true)
        kib=$(awk -F': ' '/Maximum resident set size/ { print $2 }' <<<"$report")
        wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { print $2 }' <<<"$report")
        code=$(awk -F': ' '/Exit status/ { print $2 }' <<<"$report")
        printf 'peak memory of displaycodes %s, %s bytes: %s KiB, %s times the input, %s, status %s\n' \
            "$what" "$size" "$kib" "$(awk -v k="$kib" -v b="$size" 'BEGIN { printf "%.2f", k * 1024 / b }')" \
            "$wall" "$code"
        [ "$code" = "$status" ] || preview_failed="$preview_failed $what (status $code)"
        awk -v k="$kib" -v b="$size" 'BEGIN { exit !(k * 1024 <= 4 * b + 64 * 1048576) }' ||
            preview_failed="$preview_failed $what"
    }
    preview_row "$small" "preview -o FILE.svg" 2 preview -o "$work/one.svg"
    preview_row "$small" "preview -o FILE.png" 2 preview -o "$work/one.png"
    preview_row "$small" "preview --pages -o DIR/0001.svg" 0 preview --pages -o "$work/svg/0001.svg"
    rm -rf "$work/svg"
    preview_row "$few" "preview --pages -o DIR/0001.png" 0 preview --pages -o "$work/png/0001.png"
    rm -rf "$work/png"
    preview_row "$long" "preview --segments -o FILE.txt" 2 preview --segments -o "$work/digits.txt"
    rm -f "$small" "$few" "$long"
fi
[ -z "$memory_failed" ] ||
    { echo "more than 4 times the input and 16 MiB (64 MiB for the worst shapes):$memory_failed" >&2; exit 1; }
[ -z "$preview_failed" ] ||
    { echo "preview past 4 times the input and 64 MiB, or another status:$preview_failed" >&2; exit 1; }
awk -v r="$screens_ratio" 'BEGIN { exit !(r <= 1.5) }' ||
    { echo "the screened file took more than 1.5 times as long" >&2; exit 1; }
((glyphs_extra_us < 1000)) ||
    { echo "a file of $glyph_count glyphs took 1 ms or more a start" >&2; exit 1; }
