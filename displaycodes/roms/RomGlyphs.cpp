/*
 * Looks dots up by character code in tables compiled in from an included data file. The Cyrillic
 * ROM borrows A00's rows.
 */
#include "roms/RomGlyphs.h"

namespace displaycodes {

namespace {

#include "roms/GlyphData.inc"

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

std::optional<GlyphRows> RomDots(RomName rom, std::uint8_t code) {
    if (rom != RomName::Cyrillic) {
        return BuiltInGlyphs(rom)[code];
    }
    const RomCell& cell = RomCells(RomName::Cyrillic)[code];
    // Equal text is required, so a code where the two ROMs show different characters yields
    // nothing.
    if (IsUsable(cell) && code >= kFirstAsciiCode && code <= kLastAsciiCode &&
        cell.text == RomCells(RomName::A00)[code].text) {
        return kA00Glyphs[code];
    }
    return std::nullopt;
}

} // namespace displaycodes
