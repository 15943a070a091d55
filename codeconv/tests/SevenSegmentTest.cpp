/*
 * Checks the path from a click to the shown code: HitSegment turns a picture position into a
 * segment flag or -1, FormPortBits writes the flags into the port bits chosen by the boxes, and
 * PortByte, AnodeByte and the text functions turn those bits into output. Hits are compared with
 * the rules pixel by pixel, the rest with tables of worked cases.
 */
#include "core/SevenSegment.h"
#include "TestTables.h"
#include "core/HexText.h"

#include <gtest/gtest.h>

#include <optional>

using namespace codeconv;

TEST(HitSegment, MatchesTheStrictRegionsOverTheWholePicture) {
    // Three pixels beyond each edge are included, so positions outside the picture, negative ones
    // too, are held to the same rule.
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
    const Case cases[] = {
        {50, 20, 0},   {26, 20, -1}, {50, 12, -1}, {80, 28, 0},  {23, 20, -1}, {115, 100, -1},
        {110, 175, 7}, {12, 60, 3},  {95, 150, 6}, {81, 28, -1}, {80, 29, -1}, {-1, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HitSegment(c.x, c.y), c.flag) << c.x << ", " << c.y;
    }
}

namespace {

constexpr BoxSelection kDefaultBoxes = rules::kDefaultBoxes;

SegmentFlags Lit(std::initializer_list<int> flags) {
    SegmentFlags lit{};
    for (int f : flags) {
        lit[static_cast<std::size_t>(f)] = 1;
    }
    return lit;
}

struct PortCase {
    const char* name;
    SegmentFlags lit;
    BoxSelection boxes;
    PortBitArray before;
    Byte value;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure instead
// of the bytes of the struct.
void PrintTo(const PortCase& c, std::ostream* os) {
    *os << c.name;
}

class PortBitsTest : public testing::TestWithParam<PortCase> {};

} // namespace

TEST_P(PortBitsTest, FormsThePortByte) {
    const PortCase& c = GetParam();
    // FormPortBits changes the array in place, and a bit named by no box keeps its earlier value,
    // so the case supplies the starting bits and the test works on a copy.
    PortBitArray bits = c.before;
    FormPortBits(c.lit, c.boxes, bits);
    EXPECT_EQ(PortByte(bits), c.value);
}

// Boxes are listed by flag and hold a bit number: in UpperRightDrivesBit1, flag 4 has its box on
// bit 1 and gives 0x02. In NoSelectionContributesNothing the selections -1 and 8 write no bit, so
// bit 0 stays 0 and bit 7 keeps its 1, giving 0x80.
INSTANTIATE_TEST_SUITE_P(
    Cases, PortBitsTest,
    testing::Values(
        PortCase{"Unlit", {}, kDefaultBoxes, {}, 0},
        PortCase{"TopBarOnly", Lit({0}), kDefaultBoxes, {}, 0x01},
        PortCase{"UpperRightDrivesBit1", Lit({4}), kDefaultBoxes, {}, 0x02},
        PortCase{"DigitZero", Lit({0, 4, 6, 2, 5, 3}), kDefaultBoxes, {}, 0x3F},
        PortCase{"AllLit", Lit({0, 1, 2, 3, 4, 5, 6, 7}), kDefaultBoxes, {}, 0xFF},
        // ComboBox2 (middle bar, unlit) also takes bit 0 and is processed later: bit 0 is 0,
        // and bit 6, now named by no box, keeps its 1.
        PortCase{"SharedBitHighestFlagWins",
                 Lit({0}),
                 {0, 0, 3, 5, 1, 4, 2, 7},
                 {0, 0, 0, 0, 0, 0, 1, 0},
                 0x40},
        // Top bar moved from bit 0 to bit 6 (shared with the unlit middle bar): bit 0 keeps 1.
        PortCase{"MovedBoxKeepsOldBit",
                 Lit({0}),
                 {6, 6, 3, 5, 1, 4, 2, 7},
                 {1, 0, 0, 0, 0, 0, 0, 0},
                 0x01},
        PortCase{"NoSelectionContributesNothing",
                 Lit({0, 7}),
                 {-1, 6, 3, 5, 1, 4, 2, 8},
                 {0, 0, 0, 0, 0, 0, 0, 1},
                 0x80},
        PortCase{"AllBoxesOnOneBit", Lit({7}), {5, 5, 5, 5, 5, 5, 5, 5}, {}, 0x20}),
    [](const testing::TestParamInfo<PortCase>& p) { return std::string(p.param.name); });

// Bits are listed from bit 0 up while binary text runs from bit 7 down: 1, 1, 0, 1, 0, 1, 0, 1 is
// 1 + 2 + 8 + 32 + 128 = 171, and its anode form is 255 - 171 = 84.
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
    const Case cases[] = {
        {{}, "00000000", "11111111", "0", "255", "0x00", "0xFF"},
        {{1, 0, 0, 0, 0, 0, 0, 0}, "00000001", "11111110", "1", "254", "0x01", "0xFE"},
        {{1, 1, 1, 1, 1, 1, 0, 0}, "00111111", "11000000", "63", "192", "0x3F", "0xC0"},
        {{1, 1, 0, 1, 0, 1, 0, 1}, "10101011", "01010100", "171", "84", "0xAB", "0x54"},
        {{1, 1, 1, 1, 1, 1, 1, 1}, "11111111", "00000000", "255", "0", "0xFF", "0x00"},
    };
    for (const Case& c : cases) {
        const Byte value = PortByte(c.bits);
        EXPECT_EQ(BinaryText(value), c.binary);
        EXPECT_EQ(BinaryText(AnodeByte(value)), c.binaryInverted);
        EXPECT_EQ(DecimalText(value), c.decimal);
        EXPECT_EQ(DecimalText(AnodeByte(value)), c.decimalInverted);
        EXPECT_EQ(HexText(value), c.hex);
        EXPECT_EQ(HexText(AnodeByte(value)), c.hexInverted);
    }
}
