#pragma once

#include "codes/DigitGlyphs.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The converter's wiring: one port bit per segment, chosen in a box for each segment's flag,
// and the port byte formed from the bits. displaycodes forms its digit lines the same way.
namespace displaytools {

// Segment flags: 0 top, 1 middle, 2 bottom, 3 upper-left, 4 upper-right, 5 lower-left,
// 6 lower-right, 7 dot.
using SegmentFlags = std::array<std::uint8_t, 8>;
using PortBitArray = std::array<std::uint8_t, 8>;
// Selected item of the port-number box of each flag; anything outside 0..7 means "none".
using BoxSelection = std::array<int, 8>;

// The flag of each segment letter a, b, c, d, e, f, g and of the dot, in that order: the one
// table of which flag is which segment, for the letters over the boxes, the glyphs and
// whatever names a segment by its letter.
inline constexpr std::array<int, 8> kLetterFlags{0, 4, 6, 2, 5, 3, 1, 7};

// The letter of a flag (a = 0, …, g = 6, the dot 7), kLetterFlags read backwards; -1 for
// no flag.
[[nodiscard]] constexpr int LetterOfFlag(int flag) {
    for (std::size_t letter = 0; letter < kLetterFlags.size(); ++letter) {
        if (kLetterFlags[letter] == flag) {
            return static_cast<int>(letter);
        }
    }
    return -1;
}

// Writes the flag of each segment into the port bit its box selects; bits no box selects keep
// their value, and for a bit selected twice the higher flag index wins.
void FormPortBits(const SegmentFlags& lit, const BoxSelection& selection, PortBitArray& portBits);

[[nodiscard]] std::uint8_t PortByte(const PortBitArray& portBits);

// The byte that lights the same segments on a common-anode display: every bit complemented.
// The one definition of the anode form, for the fields, the digit tables and the copies.
[[nodiscard]] constexpr std::uint8_t AnodeByte(std::uint8_t cathode) {
    return static_cast<std::uint8_t>(~cathode);
}

// The glyph's segments as digit flags; the dot is always off.
[[nodiscard]] SegmentFlags GlyphFlags(std::size_t glyph);

// The port byte of each digit 0..F for a common-cathode display, formed as the converter's
// page forms it from all port bits 0 with the boxes' selections; the dot is off.
[[nodiscard]] DigitCodes CathodeDigitTable(const BoxSelection& selection);
// The same for a common-anode display: every byte complemented.
[[nodiscard]] DigitCodes AnodeDigitTable(const BoxSelection& selection);

} // namespace displaytools
