#!/usr/bin/env bash
# Renders the README's pictures of both windows, of displaycodes' font, of a screen on each
# ROM and of one with the user's glyphs (displaycodes preview, from docs/preview-*.txt)
# offscreen into docs/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/setup.sh"
cd "$root"
cmake --preset default >/dev/null
cmake --build --preset default --target render_codeconv render_segpick render_cgram_font displaycodes
export QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96
build/default/docs/render_codeconv "$root/docs"
build/default/docs/render_segpick "$root/docs"
build/default/docs/render_cgram_font "$root/docs"
for rom in a00 a02 cyrillic; do
    build/default/displaycodes/displaycodes preview --rom=$rom --size=20x4 \
        -i "docs/preview-$rom.txt" -o "docs/preview-$rom.png"
done
# The user's own glyphs beside the ROM's characters.
build/default/displaycodes/displaycodes preview --rom=a00 --size=20x4 \
    --glyphs=docs/glyphs-example.txt -i docs/preview-glyphs.txt -o docs/preview-glyphs.png
ls -l "$root"/docs/*.png
