/*
 * Looks up a character code's dots, trying the ROM's own before the font's.
 */
#include "preview/CellGlyph.h"

namespace displaycodes {

namespace {

[[nodiscard]] bool IsCyrillicLetter(char32_t character) {
    return character >= 0x0400 && character <= 0x04FF;
}

} // namespace

CellGlyph RomGlyph(RomName rom, std::uint8_t code) {
    if (const auto dots = RomDots(rom, code)) {
        return CellGlyph{*dots, GlyphOrigin::Rom};
    }
    const RomCell& cell = RomCells(rom)[code];
    // Only a cell that holds exactly one character can borrow the font's letter; text of several
    // characters has no single glyph.
    if (rom == RomName::Cyrillic && IsUsable(cell) && cell.text.size() == 1 &&
        IsCyrillicLetter(cell.text[0])) {
        if (const FontGlyph* glyph = FindFontGlyph(cell.text[0])) {
            return CellGlyph{glyph->rows, GlyphOrigin::Font};
        }
    }
    return CellGlyph{};
}

} // namespace displaycodes
