#pragma once

#include "core/Byte.h"

#include "codes/PortBits.h"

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

// The segment flags, the port bits and the port-number boxes are the converter's wiring, which
// displaycodes shares (codes/PortBits.h).
using displaytools::BoxSelection;
using displaytools::PortBitArray;
using displaytools::SegmentFlags;

[[nodiscard]] const std::array<SegmentRect, 8>& SegmentRects();

// Drawing and hit-testing order: the horizontal bars, then the vertical bars column by
// column, then the dot.
inline constexpr std::array<int, 8> kSegmentOrder{0, 1, 2, 3, 5, 4, 6, 7};

// The flag index of the segment whose hit region holds (x, y), or -1.
[[nodiscard]] int HitSegment(int x, int y);

// Eight digits, highest bit first.
[[nodiscard]] std::string BinaryText(Byte value);
[[nodiscard]] std::string DecimalText(Byte value);

} // namespace codeconv
