#include "codes/DigitGlyphs.h"

namespace displaytools {

namespace {

// Bits of the segment letters a..g.
constexpr std::uint8_t A = 1U << 0;
constexpr std::uint8_t B = 1U << 1;
constexpr std::uint8_t C = 1U << 2;
constexpr std::uint8_t D = 1U << 3;
constexpr std::uint8_t E = 1U << 4;
constexpr std::uint8_t F = 1U << 5;
constexpr std::uint8_t G = 1U << 6;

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
