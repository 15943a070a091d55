#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace displaycodes {

// One custom character as the controller's CGRAM takes it: eight rows from the top, five dots
// each, bit 4 the leftmost. Row 7 is the cursor line, used only by descenders.
using GlyphRows = std::array<std::uint8_t, 8>;

struct FontGlyph {
    char32_t character;
    GlyphRows rows;
};

// The program's own 5x8 font, sorted by character.
[[nodiscard]] std::span<const FontGlyph> CgramFont();

// The glyph for a character; nullptr where the font has none.
[[nodiscard]] const FontGlyph* FindFontGlyph(char32_t character);

} // namespace displaycodes
