// Clicks anywhere, far outside the pictures included, on the digit and the symbol picker.
#include "FuzzCheck.h"
#include "core/ExtraSymbols.h"
#include "core/SevenSegment.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace codeconv;

namespace {

[[nodiscard]] bool InStrictRegion(const SegmentRect& r, int x, int y) {
    return r.x1 < x && x < r.x2 && r.y1 < y && y < r.y2;
}

void CheckSegmentHit(int x, int y) {
    const int flag = HitSegment(x, y);
    FUZZ_CHECK(flag >= -1 && flag <= 7);
    int holders = 0;
    for (std::size_t f = 0; f < SegmentRects().size(); ++f) {
        const bool inside = InStrictRegion(SegmentRects()[f], x, y);
        holders += inside ? 1 : 0;
        FUZZ_CHECK(inside == (static_cast<int>(f) == flag));
    }
    FUZZ_CHECK(holders == (flag >= 0 ? 1 : 0));
    // Every segment is drawn inside the digit's picture.
    if (x < 0 || x >= kDigitWidth || y < 0 || y >= kDigitHeight) {
        FUZZ_CHECK(flag == -1);
    }
}

void CheckCellHit(int x, int y) {
    const auto hit = HitCell(x, y);
    // Grid lines every cell width and height; only the open interior of a cell is a hit.
    const bool inGrid =
        x > 0 && x < kPickerColumns * kCellWidth && y > 0 && y < kPickerRows * kCellHeight;
    const bool inside = inGrid && x % kCellWidth != 0 && y % kCellHeight != 0;
    FUZZ_CHECK(hit.has_value() == inside);
    const bool inPicture = x >= 0 && x < kPickerWidth && y >= 0 && y < kPickerHeight;
    if (inPicture) {
        FUZZ_CHECK(hit.has_value() == !IsGridPixel(x, y));
    }
    if (!hit) {
        return;
    }
    const int c = x / kCellWidth;
    const int r = y / kCellHeight;
    FUZZ_CHECK(hit->index == kPickerColumns * r + c);
    FUZZ_CHECK(hit->frame.left == kCellWidth * c && hit->frame.right == kCellWidth * (c + 1));
    FUZZ_CHECK(hit->frame.top == kCellHeight * r && hit->frame.bottom == kCellHeight * (r + 1));
    FUZZ_CHECK(hit->frame.left < x && x < hit->frame.right);
    FUZZ_CHECK(hit->frame.top < y && y < hit->frame.bottom);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Eight bytes per click: x and y as raw 32-bit integers.
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::memcpy(&x, data + i, 4);
        std::memcpy(&y, data + i + 4, 4);
        CheckSegmentHit(x, y);
        CheckCellHit(x, y);
    }
    return 0;
}
