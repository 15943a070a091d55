#!/usr/bin/env bash
# The preview's SVG and PNG are one picture: each SVG, drawn by librsvg, has to match the PNG of
# the same screens pixel for pixel (within the edges' shading), so a viewer sees in the SVG what
# the PNG shows. Names are left out of the comparison: the SVG sets them in a font, the PNG in
# ROM dots.
#   svg-as-png.sh <displaycodes> <work folder> [rsvg-convert] [compare]
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: $0 <displaycodes> <work folder> [rsvg-convert] [compare]" >&2; exit 2; }
displaycodes=$1
work=$2
rsvg=${3:-rsvg-convert}
compare=${4:-compare}
for tool in "$rsvg" "$compare" identify; do
    command -v "$tool" >/dev/null ||
        { echo "$tool is missing: install librsvg2-bin and imagemagick (scripts/setup.sh)" >&2; exit 1; }
done
rm -rf "$work"
mkdir -p "$work"

failed=0
check() { # name, the rows to leave out at the top and at the bottom, then the preview's options
    local name=$1 top=$2 bottom=$3
    shift 3
    "$displaycodes" preview "$@" -o "$work/$name.png"
    "$displaycodes" preview "$@" -o "$work/$name.svg"
    "$rsvg" "$work/$name.svg" -o "$work/$name-svg.png"
    local size
    size=$(identify -format '%wx%h' "$work/$name.png")
    [ "$(identify -format '%wx%h' "$work/$name-svg.png")" = "$size" ] ||
        { echo "FAIL $name: the SVG is not $size"; failed=1; return; }
    local crop="${size%x*}x$((${size#*x} - top - bottom))+0+$top"
    local differ
    differ=$("$compare" -metric AE -fuzz 20% "$work/$name.png[$crop]" "$work/$name-svg.png[$crop]" \
        "$work/$name-diff.png" 2>&1) || true
    if [ "$differ" != 0 ]; then
        echo "FAIL $name: $differ pixels differ (see $work/$name-diff.png)"
        failed=1
    else
        echo "ok: $name"
    fi
}

check a00-square-green 0 0 --rom=a00 --size=16x2 'Temp 25°C ¥100' 'Жук → ｱｲｳ'
check a02-round-blue 0 0 --rom=a02 --size=20x4 --dots=round --colors=blue 'Grüße ▶ ≤ ≥' '25° ±1 €'
# The Cyrillic ROM's two lines of caption under the screen (14 pixels each, 10 apart) and the
# ascenders a font sets above their capitals.
check cyrillic-outlined 0 72 --size=8x2 'Ёж «мир»'
# A digit's name above it: 21 pixels and 12 under it.
check digits 57 0 --segments --anode --wiring=a=3,b=0,c=6,d=5,e=4,f=2,g=1,dp=7 12.34
exit $failed
