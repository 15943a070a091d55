/*
 * Keeps the eighteen shapes as one constant table of letter bits, read by index through a
 * bounds-checked lookup; the port-bit and mask conversions both start from it.
 */
#include "codes/DigitGlyphs.h"

namespace displaytools {

namespace {

using namespace segment_letters;

// A row's position is its glyph number, so reordering rows changes every digit table built from
// them.
constexpr std::array<std::uint8_t, kGlyphCount> kGlyphs{
    A | B | C | D | E | F,     // 0
    B | C,                     // 1
    A | B | D | E | G,         // 2
    A | B | C | D | G,         // 3
    B | C | F | G,             // 4
    A | C | D | F | G,         // 5
    A | C | D | E | F | G,     // 6
    A | B | C,                 // 7
    A | B | C | D | E | F | G, // 8
    A | B | C | D | F | G,     // 9
    A | B | C | E | F | G,     // A
    C | D | E | F | G,         // b
    A | D | E | F,             // C
    B | C | D | E | G,         // d
    A | D | E | F | G,         // E
    A | E | F | G,             // F
    G,                         // -
    0,                         // blank
};

} // namespace

std::uint8_t GlyphLetters(std::size_t glyph) {
    return glyph < kGlyphs.size() ? kGlyphs[glyph] : std::uint8_t{0};
}

} // namespace displaytools
