/*
 * Builds digit codes by combining the masks of a glyph's letters, then complementing the result on
 * request.
 */
#include "codes/SegmentMasks.h"

namespace displaytools {

std::uint8_t GlyphCode(const Masks& masks, std::size_t glyph) {
    const std::uint8_t segments = GlyphLetters(glyph);
    unsigned code = 0;
    // Stopping at 7 leaves out the dot's mask, the last one.
    for (std::size_t segment = 0; segment < 7; ++segment) {
        if ((segments >> segment) & 1U) {
            // OR lets masks share bits: 3 and 1 give 3, not 4.
            code |= masks[segment];
        }
    }
    return static_cast<std::uint8_t>(code);
}

DigitCodes MaskDigitTable(const Masks& masks, bool invert) {
    DigitCodes table{};
    for (std::size_t glyph = 0; glyph < table.size(); ++glyph) {
        table[glyph] = ShownCode(GlyphCode(masks, glyph), invert);
    }
    return table;
}

} // namespace displaytools
