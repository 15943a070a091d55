/*
 * Holds the digit picture's segment geometry, which hit testing and callers of SegmentRects share,
 * and writes a byte as binary or decimal text.
 */
#include "core/SevenSegment.h"

namespace codeconv {

namespace {

constexpr std::array<SegmentRect, 8> MakeRects() {
    std::array<SegmentRect, 8> rects{};
    for (int i = 0; i < 3; ++i) {
        rects[static_cast<std::size_t>(i)] = {26, 12 + 80 * i, 81, 29 + 80 * i};
    }
    for (int c = 0; c < 2; ++c) {
        for (int r = 0; r < 2; ++r) {
            // Flags 3 and 4 are the upper left and right bars, 5 and 6 the lower ones: c = 1, r =
            // 0 gives flag 4 at {86, 28, 103, 93}.
            rects[3 + static_cast<std::size_t>(c) + 2 * static_cast<std::size_t>(r)] = {
                4 + 82 * c, 28 + 80 * r, 21 + 82 * c, 93 + 80 * r};
        }
    }
    rects[7] = {108, 172, 125, 189};
    return rects;
}

constexpr std::array<SegmentRect, 8> kRects = MakeRects();

} // namespace

const std::array<SegmentRect, 8>& SegmentRects() {
    return kRects;
}

int HitSegment(int x, int y) {
    // The rectangles do not overlap, so the order cannot change the result.
    for (int flag : kSegmentOrder) {
        const SegmentRect& r = kRects[static_cast<std::size_t>(flag)];
        if (r.x1 < x && x < r.x2 && r.y1 < y && y < r.y2) {
            return flag;
        }
    }
    return -1;
}

std::string BinaryText(Byte value) {
    std::string text;
    for (unsigned k = 8; k-- > 0;) {
        text += ((value >> k) & 1U) != 0 ? '1' : '0';
    }
    return text;
}

std::string DecimalText(Byte value) {
    return std::to_string(value);
}

} // namespace codeconv
