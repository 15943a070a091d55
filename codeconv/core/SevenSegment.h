#pragma once

#include "core/Byte.h"

#include <array>
#include <cstddef>
#include <string>

namespace codeconv {

inline constexpr int kDigitWidth = 129;
inline constexpr int kDigitHeight = 193;

// Corners of a segment; it covers x1..x2-1, y1..y2-1 and is hit strictly inside the corners.
struct SegmentRect {
    int x1;
    int y1;
    int x2;
    int y2;
};

// Segment flags: 0 top, 1 middle, 2 bottom, 3 upper-left, 4 upper-right, 5 lower-left,
// 6 lower-right, 7 dot.
using SegmentFlags = std::array<Byte, 8>;
using PortBitArray = std::array<Byte, 8>;
// Selected item of the port-number box of each flag; anything outside 0..7 means "none".
using BoxSelection = std::array<int, 8>;

[[nodiscard]] const std::array<SegmentRect, 8>& SegmentRects();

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

// Drawing and hit-testing order: the horizontal bars, then the vertical bars column by
// column, then the dot.
inline constexpr std::array<int, 8> kSegmentOrder{0, 1, 2, 3, 5, 4, 6, 7};

// The flag index of the segment whose hit region holds (x, y), or -1.
[[nodiscard]] int HitSegment(int x, int y);

// Writes the flag of each segment into the port bit its box selects; bits no box selects keep
// their value, and for a bit selected twice the higher flag index wins.
void FormPortBits(const SegmentFlags& lit, const BoxSelection& selection, PortBitArray& portBits);

[[nodiscard]] Byte PortByte(const PortBitArray& portBits);

// The byte that lights the same segments on a common-anode display: every bit complemented.
// The one definition of the anode form, for the fields, the digit tables and the copies.
[[nodiscard]] constexpr Byte AnodeByte(Byte cathode) {
    return static_cast<Byte>(~cathode);
}

// Eight digits, highest bit first.
[[nodiscard]] std::string BinaryText(Byte value);
[[nodiscard]] std::string DecimalText(Byte value);

} // namespace codeconv
