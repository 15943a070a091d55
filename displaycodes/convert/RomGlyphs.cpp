/*
 * Chooses the dots for a ROM code. A00 and A02 read their own tables, while the Cyrillic ROM
 * borrows from A00 or the program's font, and a default CellGlyph marks a cell with no known dots.
 */
#include "convert/RomGlyphs.h"

namespace displaycodes {

namespace {

#include "convert/GlyphData.inc"

// The span of codes where the Cyrillic ROM's source says it draws as A00 does.
constexpr std::uint8_t kFirstSharedCode = 0x20;
constexpr std::uint8_t kLastSharedCode = 0x7D;

[[nodiscard]] bool IsCyrillicLetter(char32_t character) {
    return character >= 0x0400 && character <= 0x04FF;
}

} // namespace

std::span<const GlyphRows> BuiltInGlyphs(RomName rom) {
    switch (rom) {
    case RomName::A00:
        return kA00Glyphs;
    case RomName::A02:
        return kA02Glyphs;
    case RomName::Cyrillic:
        break;
    }
    return {};
}

CellGlyph RomGlyph(RomName rom, std::uint8_t code) {
    // Cyrillic must not get here: its span is empty and cannot be indexed.
    if (rom != RomName::Cyrillic) {
        return CellGlyph{BuiltInGlyphs(rom)[code], GlyphOrigin::Rom};
    }
    const RomCell& cell = RomCells(RomName::Cyrillic)[code];
    if (!IsUsable(cell)) {
        return CellGlyph{};
    }
    // The code alone is not enough: A00's dots are right only where both tables name the same
    // character.
    if (code >= kFirstSharedCode && code <= kLastSharedCode &&
        cell.text == RomCells(RomName::A00)[code].text) {
        return CellGlyph{kA00Glyphs[code], GlyphOrigin::Rom};
    }
    if (cell.text.size() == 1 && IsCyrillicLetter(cell.text[0])) {
        if (const FontGlyph* glyph = FindFontGlyph(cell.text[0])) {
            return CellGlyph{glyph->rows, GlyphOrigin::Font};
        }
    }
    return CellGlyph{};
}

} // namespace displaycodes
