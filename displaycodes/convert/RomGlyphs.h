#pragma once

#include "convert/CgramFont.h"
#include "convert/Rom.h"

#include <array>
#include <cstdint>
#include <span>

namespace displaycodes {

// Where the dots of a drawn cell come from.
enum class GlyphOrigin : std::uint8_t {
    Rom,     // the ROM's own glyph, from the project's copy of its dots
    Font,    // a Russian letter of the Cyrillic ROM, from the program's own font
    Custom,  // a custom character, from the screen's plan
    Unknown, // no source gives its dots: drawn as an outlined cell
};

struct CellGlyph {
    GlyphRows rows{};
    GlyphOrigin origin = GlyphOrigin::Unknown;
};

// The built-in dots of every code of A00 or A02 (data/glyphs/), 256 glyphs; codes 0x00-0x0F,
// the custom characters, hold none. Empty for the Cyrillic ROM, which has no such table.
[[nodiscard]] std::span<const GlyphRows> BuiltInGlyphs(RomName rom);

// What the ROM shows at a code of 0x10-0xFF. On the Cyrillic ROM: A00's dots where its table
// gives A00's character at the same code in 0x20-0x7D, the font's for a Russian letter, and an
// outlined cell otherwise.
[[nodiscard]] CellGlyph RomGlyph(RomName rom, std::uint8_t code);

} // namespace displaycodes
