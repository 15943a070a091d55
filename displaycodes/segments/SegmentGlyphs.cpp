#include "segments/SegmentGlyphs.h"

#include "codes/DigitGlyphs.h"

namespace displaycodes {

namespace {

using namespace displaytools::segment_letters;

constexpr char32_t kFirstPrintable = U' ';
constexpr char32_t kLastPrintable = U'~';

// The shapes of Linux's seven-segment map, so a display reads the same under both; upper and
// lower case letters keep their own shapes where the segments allow.
constexpr std::array<std::uint8_t, kLastPrintable - kFirstPrintable + 1> kAsciiGlyphs{
    0,                         // space
    E | F,                     // !
    B | F,                     // "
    B | C | E | F,             // #
    A | C | D | F | G,         // $
    C | F,                     // %
    A | C | D | E | F | G,     // &
    F,                         // '
    A | D | E | F,             // (
    A | B | C | D,             // )
    B | C | E | F | G,         // *
    B | C | G,                 // +
    E,                         // ,
    G,                         // -
    E,                         // . (text lights the dot instead)
    B | E | G,                 // /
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
    D | G,                     // :
    D | G,                     // ;
    A | F | G,                 // <
    D | G,                     // =
    A | B | G,                 // >
    A | B | C | F,             // ?
    A | B | D | E | F | G,     // @
    A | B | C | E | F | G,     // A
    A | B | C | D | E | F | G, // B
    A | D | E | F,             // C
    A | B | C | D | E | F,     // D
    A | D | E | F | G,         // E
    A | E | F | G,             // F
    A | B | C | D | F | G,     // G
    B | C | E | F | G,         // H
    B | C,                     // I
    B | C | D,                 // J
    B | C | E | F | G,         // K
    D | E | F,                 // L
    A | B | C | E | F,         // M
    A | B | C | E | F,         // N
    A | B | C | D | E | F,     // O
    A | B | E | F | G,         // P
    A | B | C | D | E | F,     // Q
    A | B | C | E | F | G,     // R
    A | C | D | F | G,         // S
    D | E | F | G,             // T
    B | C | D | E | F,         // U
    B | C | D | E | F,         // V
    B | C | D | E | F | G,     // W
    B | C | E | F | G,         // X
    B | C | F | G,             // Y
    A | B | D | E | G,         // Z
    A | D | E | F,             // [
    C | F | G,                 // backslash
    A | B | C | D,             // ]
    A | B | F,                 // ^
    D,                         // _
    B,                         // `
    A | B | C | E | F | G,     // a
    C | D | E | F | G,         // b
    D | E | G,                 // c
    B | C | D | E | G,         // d
    A | D | E | F | G,         // e
    A | E | F | G,             // f
    A | B | C | D | F | G,     // g
    C | E | F | G,             // h
    C,                         // i
    C | D,                     // j
    C | E | F | G,             // k
    D | E | F,                 // l
    A | B | C | E | F,         // m
    C | E | G,                 // n
    C | D | E | G,             // o
    A | B | E | F | G,         // p
    A | B | C | F | G,         // q
    E | G,                     // r
    A | C | D | F | G,         // s
    D | E | F | G,             // t
    C | D | E,                 // u
    C | D | E,                 // v
    B | C | D | E | F | G,     // w
    B | C | E | F | G,         // x
    B | C | D | F | G,         // y
    A | B | D | E | G,         // z
    A | D | E | F,             // {
    E | F,                     // |
    A | B | C | D,             // }
    A,                         // ~
};

} // namespace

std::uint8_t AsciiGlyph(char32_t character) {
    if (character < kFirstPrintable || character > kLastPrintable) {
        return 0;
    }
    return kAsciiGlyphs[character - kFirstPrintable];
}

TextPositions SplitPositions(std::u32string_view text) {
    TextPositions positions;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char32_t character = text[index];
        if (character == U'.') {
            if (!positions.lit.empty() && (positions.lit.back() & kDotSegment) == 0) {
                positions.lit.back() |= kDotSegment;
            } else {
                positions.lit.push_back(kDotSegment);
            }
            continue;
        }
        if (character < kFirstPrintable || character > kLastPrintable) {
            positions.blanks.push_back({index, character});
        }
        positions.lit.push_back(AsciiGlyph(character));
    }
    return positions;
}

} // namespace displaycodes
