#!/usr/bin/env bash
# Renders the README's pictures of both windows and of displaycodes' font offscreen into docs/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/setup.sh"
cd "$root"
cmake --preset default >/dev/null
cmake --build --preset default --target render_codeconv render_segpick render_cgram_font
export QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96
build/default/docs/render_codeconv "$root/docs"
build/default/docs/render_segpick "$root/docs"
build/default/docs/render_cgram_font "$root/docs"
ls -l "$root"/docs/*.png
