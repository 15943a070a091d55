/*
 * Checks which segment of the digit picture a point hits, and how eight port bits are written as
 * binary, decimal and hexadecimal text. Hits are compared with the separate region rules in the
 * test tables and with points listed by hand.
 */
#include "core/SevenSegment.h"
#include "TestTables.h"

#include "codes/HexText.h"
#include "codes/PortBits.h"

#include <gtest/gtest.h>

#include <optional>

using namespace codeconv;

TEST(HitSegment, MatchesTheStrictRegionsOverTheWholePicture) {
    // The scan runs three pixels past each side, so points outside the picture, negative ones
    // included, are compared too.
    for (int y = -3; y < kDigitHeight + 3; ++y) {
        for (int x = -3; x < kDigitWidth + 3; ++x) {
            ASSERT_EQ(HitSegment(x, y), rules::SegmentAt(x, y)) << "at " << x << ", " << y;
        }
    }
}

TEST(HitSegment, EdgesAndGapsNamedByUsers) {
    struct Case {
        int x, y, flag;
    };
    // Points such as 80, 28 against 81, 28 and 80, 29 pin a segment's corner to the pixel; -1
    // means no segment.
    const Case cases[] = {
        {50, 20, 0},   {26, 20, -1}, {50, 12, -1}, {80, 28, 0},  {23, 20, -1}, {115, 100, -1},
        {110, 175, 7}, {12, 60, 3},  {95, 150, 6}, {81, 28, -1}, {80, 29, -1}, {-1, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HitSegment(c.x, c.y), c.flag) << c.x << ", " << c.y;
    }
}

TEST(PortFormats, CathodeAndAnodeInEachSystem) {
    struct Case {
        PortBitArray bits;
        const char* binary;
        const char* binaryInverted;
        const char* decimal;
        const char* decimalInverted;
        const char* hex;
        const char* hexInverted;
    };
    // The first bit is the lowest: 1, 1, 0, 1, 0, 1, 0, 1 adds up to 1 + 2 + 8 + 32 + 128 = 171,
    // and its inverse is 255 - 171 = 84. Binary keeps eight digits, while decimal has no leading
    // zeros.
    const Case cases[] = {
        {{}, "00000000", "11111111", "0", "255", "0x00", "0xFF"},
        {{1, 0, 0, 0, 0, 0, 0, 0}, "00000001", "11111110", "1", "254", "0x01", "0xFE"},
        {{1, 1, 1, 1, 1, 1, 0, 0}, "00111111", "11000000", "63", "192", "0x3F", "0xC0"},
        {{1, 1, 0, 1, 0, 1, 0, 1}, "10101011", "01010100", "171", "84", "0xAB", "0x54"},
        {{1, 1, 1, 1, 1, 1, 1, 1}, "11111111", "00000000", "255", "0", "0xFF", "0x00"},
    };
    for (const Case& c : cases) {
        const Byte value = displaytools::PortByte(c.bits);
        EXPECT_EQ(BinaryText(value), c.binary);
        EXPECT_EQ(BinaryText(displaytools::AnodeByte(value)), c.binaryInverted);
        EXPECT_EQ(DecimalText(value), c.decimal);
        EXPECT_EQ(DecimalText(displaytools::AnodeByte(value)), c.decimalInverted);
        EXPECT_EQ(displaytools::HexText(value), c.hex);
        EXPECT_EQ(displaytools::HexText(displaytools::AnodeByte(value)), c.hexInverted);
    }
}
