#pragma once

#include "lcd/CgramFont.h"
#include "roms/Rom.h"
#include "roms/RomGlyphs.h"

#include <cstdint>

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

// What the ROM shows at a code of 0x10-0xFF: its own dots where the project has them
// (RomDots), on the Cyrillic ROM the font's for a Russian letter, and an outlined cell
// otherwise.
[[nodiscard]] CellGlyph RomGlyph(RomName rom, std::uint8_t code);

} // namespace displaycodes
