/*
 * Checks the symbol picker's free functions without a window: which cell a pixel hits, which code
 * and description an index has, and which pixels outline a cell. Expected values come from plain
 * arithmetic on cells 19 pixels wide and 25 high, or from the tables in the rules namespace, so
 * two separate statements of the same facts are compared. The picture tests walk pixel by pixel,
 * which makes an error of one pixel at a border show.
 */
#include "core/ExtraSymbols.h"
#include "TestTables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace codeconv;

TEST(HitCell, StrictInteriorsOverTheWholePicture) {
    // Starting at -2 and running 30 pixels past the picture makes points beyond all four sides
    // count as misses too.
    for (int y = -2; y < kPickerHeight + 30; ++y) {
        for (int x = -2; x < kPickerWidth + 30; ++x) {
            const bool onLine = x % 19 == 0 || y % 25 == 0;
            // The last grid lines are at x = 6 * 19 = 114 and y = 5 * 25 = 125, so nothing beyond
            // them may hit.
            const bool inside = x > 0 && x < 114 && y > 0 && y < 125 && !onLine;
            const auto hit = HitCell(x, y);
            ASSERT_EQ(hit.has_value(), inside) << x << ", " << y;
            if (!hit) {
                continue;
            }
            const int c = x / 19;
            const int r = y / 25;
            // For (40, 30), c is 2 and r is 1, giving index 8 and the frame 38 to 57 by 25 to 50.
            // Neighbouring frames share a line.
            ASSERT_EQ(hit->index, 6 * r + c);
            ASSERT_EQ(hit->frame.left, 19 * c);
            ASSERT_EQ(hit->frame.right, 19 * c + 19);
            ASSERT_EQ(hit->frame.top, 25 * r);
            ASSERT_EQ(hit->frame.bottom, 25 * r + 25);
        }
    }
}

TEST(ExtraSymbolCode, AllBytes) {
    static_assert(rules::kSymbolCount == kSymbolCount);
    for (int i = 0; i < 256; ++i) {
        const int expected =
            i < kSymbolCount ? rules::kSymbolCodes[static_cast<std::size_t>(i)] : i;
        EXPECT_EQ(ExtraSymbolCode(static_cast<Byte>(i)), expected) << "index " << i;
    }
}

namespace {

class DescriptionTest : public testing::TestWithParam<int> {};

} // namespace

TEST_P(DescriptionTest, NamesTheCodeAndTheGeneratorsCharacter) {
    const int index = GetParam();
    EXPECT_EQ(ExtraSymbolDescription(static_cast<Byte>(index)),
              rules::kSymbolDescriptions[static_cast<std::size_t>(index)]);
}

INSTANTIATE_TEST_SUITE_P(Cells, DescriptionTest, testing::Range(0, rules::kSymbolCount),
                         [](const testing::TestParamInfo<int>& row) {
                             // The longest names, such as Index29_0xFF, take 13 bytes with the
                             // terminator. The index keeps names unique.
                             char name[16];
                             std::snprintf(
                                 name, sizeof name, "Index%d_0x%02X", row.param,
                                 rules::kSymbolCodes[static_cast<std::size_t>(row.param)]);
                             return std::string(name);
                         });

TEST(ExtraSymbolDescription, NoneBeyondTheGrid) {
    // Past the grid, codes map to themselves, so an index that equals a symbol's code (0x7B,
    // 0xFF) must still find no description.
    for (int i = rules::kSymbolCount; i < 256; ++i) {
        EXPECT_EQ(ExtraSymbolDescription(static_cast<Byte>(i)), "") << "index " << i;
    }
}

TEST(FramePixels, OutlineOnTheCellsGridLinesAndNoneForTheEmptyFrame) {
    // Both ends belong to the outline: 19 to 38 is 20 columns and 25 to 50 is 26 rows.
    const CellFrame frame{19, 38, 25, 50};
    int count = 0;
    for (int y = 0; y < kPickerHeight; ++y) {
        for (int x = 0; x < kPickerWidth; ++x) {
            if (IsFramePixel(frame, x, y)) {
                ++count;
                EXPECT_TRUE(IsGridPixel(x, y)) << x << ", " << y;
            }
            EXPECT_FALSE(IsFramePixel(CellFrame{}, x, y));
        }
    }
    EXPECT_EQ(count, 2 * 20 + 2 * 24); // 20 x 26 outline, corners once
}
