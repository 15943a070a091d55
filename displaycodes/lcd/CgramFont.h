#pragma once

#include "roms/RomGlyphs.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace displaycodes {

// A glyph of the font, drawn as a custom character in GlyphRows, the ROM glyphs' form.
struct FontGlyph {
    char32_t character;
    GlyphRows rows;
};

// The program's own 5x8 font, sorted by character.
[[nodiscard]] std::span<const FontGlyph> CgramFont();

// The glyph for a character; nullptr where the font has none.
[[nodiscard]] const FontGlyph* FindFontGlyph(char32_t character);

} // namespace displaycodes
