// The wiring and positions options, a segpick settings file's wiring, and what a wiring makes
// of the lit segments and the digits.
#include "segments/Wiring.h"
#include "SegmentRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace displaycodes;
using namespace segmentrules;

// The masks stand in the order a to g, then dp, whatever the order in the text; bit n is stored as
// 1 << n, so a=3 becomes 0x08 in the first slot.
struct WiringCase {
    const char* name;
    const char* text;
    std::array<std::uint8_t, 8> masks;
};

void PrintTo(const WiringCase& row, std::ostream* out) {
    *out << row.name;
}

class SegmentWiringParseTest : public testing::TestWithParam<WiringCase> {};

TEST_P(SegmentWiringParseTest, GivesEachNamedSegmentItsBit) {
    const Parsed<SegmentWiring> parsed = ParseWiring(GetParam().text);
    // Must stop the test on failure, since the lines below dereference the value.
    ASSERT_TRUE(parsed.value) << parsed.error;
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.value->masks, GetParam().masks);
    // The text only names segments and bits, so a parsed wiring is common cathode until something
    // else sets anode.
    EXPECT_FALSE(parsed.value->anode);
}

// A segment left out keeps mask 0: "c=5" sets just the third slot, to 1 << 5 = 0x20. Two segments
// may share a bit, as a=0,b=0 does; what the parser refuses is naming one segment twice.
INSTANTIATE_TEST_SUITE_P(
    SegmentWiringTexts, SegmentWiringParseTest,
    testing::Values(WiringCase{"Example", "a=3,b=0,c=6,d=5,e=4,f=2,g=1,dp=7", kExampleMasks},
                    WiringCase{"Default",
                               "a=0,b=1,c=2,d=3,e=4,f=5,g=6,dp=7",
                               {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},
                    WiringCase{"UnnamedAreNotConnected", "c=5", {0, 0, 0x20, 0, 0, 0, 0, 0}},
                    WiringCase{"AnyOrder", "dp=0,g=7,a=4", {0x10, 0, 0, 0, 0, 0, 0x80, 0x01}},
                    WiringCase{"SharedBit", "a=0,b=0,c=2,d=3,e=4,f=5,g=6,dp=7", kSharedMasks}),
    RowName<WiringCase>);

// The error is the complete message, compared word for word, so a change to the parser's wording
// has to be made here too.
struct WiringErrorCase {
    const char* name;
    const char* text;
    const char* error;
};

void PrintTo(const WiringErrorCase& row, std::ostream* out) {
    *out << row.name;
}

class SegmentWiringErrorTest : public testing::TestWithParam<WiringErrorCase> {};

TEST_P(SegmentWiringErrorTest, NamesTheProblem) {
    const Parsed<SegmentWiring> parsed = ParseWiring(GetParam().text);
    // A failed parse carries no value at all, not a partly filled wiring, even when earlier items
    // such as a=0 in "a=0,b=9" were good.
    EXPECT_FALSE(parsed.value);
    EXPECT_EQ(parsed.error, GetParam().error);
}

// The message quotes the item at fault, except that an empty item has nothing to quote and the
// whole text is shown. Items are split at commas alone and are not trimmed, so "a=1;b=2" is one
// item with the bit "1;b=2", and ' b=2' keeps its space in the message. In "a=1=2" the name ends
// at the first equals sign, which makes "1=2" the bad bit. Naming a segment twice is an error even
// when both items give the same bit.
INSTANTIATE_TEST_SUITE_P(
    SegmentBadWirings, SegmentWiringErrorTest,
    testing::Values(
        WiringErrorCase{"BitTooHigh", "a=0,b=9", "invalid wiring 'b=9': bit must be 0 to 7"},
        WiringErrorCase{"TwoDigitBit", "a=10", "invalid wiring 'a=10': bit must be 0 to 7"},
        WiringErrorCase{"NegativeBit", "dp=-1", "invalid wiring 'dp=-1': bit must be 0 to 7"},
        WiringErrorCase{"LetterBit", "a=x", "invalid wiring 'a=x': bit must be 0 to 7"},
        WiringErrorCase{"NoBit", "a=", "invalid wiring 'a=': bit must be 0 to 7"},
        WiringErrorCase{"SecondEquals", "a=1=2", "invalid wiring 'a=1=2': bit must be 0 to 7"},
        WiringErrorCase{"OtherSeparator", "a=1;b=2",
                        "invalid wiring 'a=1;b=2': bit must be 0 to 7"},
        WiringErrorCase{"UnknownSegment", "a=1,q=1",
                        "invalid wiring 'q=1': unknown segment 'q', expected a, b, c, d, e, f, g "
                        "or dp"},
        WiringErrorCase{"UpperCaseSegment", "A=1",
                        "invalid wiring 'A=1': unknown segment 'A', expected a, b, c, d, e, f, g "
                        "or dp"},
        WiringErrorCase{"LetterOfDot", "p=1",
                        "invalid wiring 'p=1': unknown segment 'p', expected a, b, c, d, e, f, g "
                        "or dp"},
        WiringErrorCase{"NoSegment", "=1", "invalid wiring '=1': missing segment name"},
        WiringErrorCase{"NamedTwice", "a=1,b=2,a=3",
                        "invalid wiring 'a=3': segment a is named twice"},
        WiringErrorCase{"DotNamedTwiceSameBit", "dp=7,dp=7",
                        "invalid wiring 'dp=7': segment dp is named twice"},
        WiringErrorCase{"NoEquals", "a=1,b2", "invalid wiring 'b2': expected segment=bit"},
        WiringErrorCase{"EmptyItem", "a=1,,b=2", "invalid wiring 'a=1,,b=2': empty item"},
        WiringErrorCase{"TrailingComma", "a=1,", "invalid wiring 'a=1,': empty item"},
        WiringErrorCase{"LeadingComma", ",a=1", "invalid wiring ',a=1': empty item"},
        WiringErrorCase{"SpaceAroundEquals", "a = 1",
                        "invalid wiring 'a = 1': spaces are not allowed"},
        WiringErrorCase{"SpaceAfterComma", "a=1, b=2",
                        "invalid wiring ' b=2': spaces are not allowed"},
        WiringErrorCase{"Empty", "",
                        "invalid wiring: empty, expected segment=bit items such as a=0"}),
    RowName<WiringErrorCase>);

TEST(SegmentWiringSettings, MasksAtoHAreSegmentsAtoDotAndInvertIsAnode) {
    // Eight different single-bit masks out of numeric order, so that any two slots swapped in the
    // conversion would change the array compared below.
    const displaytools::Settings settings{{16, 64, 1, 8, 2, 32, 128, 4}, true};
    const SegmentWiring wiring = WiringFromSettings(settings);
    EXPECT_EQ(wiring.masks, (std::array<std::uint8_t, 8>{16, 64, 1, 8, 2, 32, 128, 4}));
    EXPECT_TRUE(wiring.anode);
    EXPECT_FALSE(WiringFromSettings({{0x03, 0, 0, 0, 0, 0, 0, 0}, false}).anode);
}

// The masks are in segment order but the boxes are in flag order, so the test covers a reordering
// as well as the step from mask to bit number. No value means the wiring cannot be shown as one
// box a segment.
struct BoxCase {
    const char* name;
    std::array<std::uint8_t, 8> masks;
    // By flag: top, middle, bottom, UL, UR, LL, LR, dot.
    std::optional<displaytools::BoxSelection> boxes;
};

void PrintTo(const BoxCase& row, std::ostream* out) {
    *out << row.name;
}

class SegmentBoxTest : public testing::TestWithParam<BoxCase> {};

TEST_P(SegmentBoxTest, PutsEachSegmentsBitInItsFlagsBox) {
    const SegmentWiring wiring{GetParam().masks, false};
    // The two functions have to agree: a selection exists exactly when the predicate holds. A mask
    // of 0 passes the predicate, so it means at most one bit a segment.
    EXPECT_EQ(HasOneBitPerSegment(wiring), GetParam().boxes.has_value());
    EXPECT_EQ(ToBoxSelection(wiring), GetParam().boxes);
}

// In flag order the segments are a, g, d, f, b, e, c, dp. The Example's g has mask 0x02, which is
// bit 1, so its second box is 1. An unconnected segment gives -1, and a shared bit simply appears
// in two boxes. 0xC0 and 0x81 each hold two bits, which no single box can express, so the whole
// selection is refused.
INSTANTIATE_TEST_SUITE_P(
    SegmentWirings, SegmentBoxTest,
    testing::Values(
        BoxCase{"Example", kExampleMasks, displaytools::BoxSelection{3, 1, 5, 2, 0, 4, 6, 7}},
        BoxCase{"Default",
                {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
                displaytools::BoxSelection{0, 6, 3, 5, 1, 4, 2, 7}},
        BoxCase{"UnconnectedIsNone",
                {0, 0x02, 0, 0, 0, 0, 0x80, 0},
                displaytools::BoxSelection{-1, 7, -1, -1, 1, -1, -1, -1}},
        BoxCase{"SharedBit", kSharedMasks, displaytools::BoxSelection{0, 6, 3, 5, 0, 4, 2, 7}},
        BoxCase{"MultiBitMask", {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0xC0, 0}, std::nullopt},
        BoxCase{"MultiBitDot", {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x81}, std::nullopt}),
    RowName<BoxCase>);

// The flag fromSettings picks the rule for a bit that several segments share: false lets the
// segment with the higher flag decide, true ORs the masks. The line is the whole initializer text,
// braces included, for the digits 0 to 9 and then A to F.
struct DigitsCase {
    const char* name;
    std::array<std::uint8_t, 8> masks;
    bool anode;
    bool fromSettings;
    const char* line;
};

void PrintTo(const DigitsCase& row, std::ostream* out) {
    *out << row.name;
}

class SegmentDigitsTest : public testing::TestWithParam<DigitsCase> {};

TEST_P(SegmentDigitsTest, FormsTheDigitsLikeTheWiringsProgram) {
    const DigitsCase& row = GetParam();
    // Compared as text, so the spacing, the upper-case hex digits and the order of the values are
    // all fixed by the rows.
    EXPECT_EQ(DigitsLine(SegmentWiring{row.masks, row.anode}, row.fromSettings), row.line);
}

// The digit 5 lights a, c, d, f and g but not b. With a and b both on bit 0, the higher-flag rule
// follows the unlit b and gives 0x6C, while the OR rule gives 0x6D. Digits that light b come out
// alike under both rules: 1 is 0x01|0x04 = 0x05. Inversion comes last and flips the whole byte;
// for the inverted settings, 1 is 64|1 = 0x41, then 0xBE.
INSTANTIATE_TEST_SUITE_P(
    SegmentWirings, SegmentDigitsTest,
    testing::Values(
        DigitsCase{"DefaultCathode",
                   {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
                   false,
                   false,
                   "{0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F, 0x77, 0x7C, "
                   "0x39, 0x5E, 0x79, 0x71}"},
        DigitsCase{"DefaultAnode",
                   {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
                   true,
                   false,
                   "{0xC0, 0xF9, 0xA4, 0xB0, 0x99, 0x92, 0x82, 0xF8, 0x80, 0x90, 0x88, 0x83, "
                   "0xC6, 0xA1, 0x86, 0x8E}"},
        DigitsCase{"ExampleCathode", kExampleMasks, false, false,
                   "{0x7D, 0x41, 0x3B, 0x6B, 0x47, 0x6E, 0x7E, 0x49, 0x7F, 0x6F, 0x5F, 0x76, "
                   "0x3C, 0x73, 0x3E, 0x1E}"},
        // The converter: b has the higher flag, so bit 0 follows b alone (5, 6, C, E, F).
        DigitsCase{"SharedBitFollowsTheHigherFlag", kSharedMasks, false, false,
                   "{0x3D, 0x05, 0x59, 0x4D, 0x65, 0x6C, 0x7C, 0x05, 0x7D, 0x6D, 0x75, 0x7C, "
                   "0x38, 0x5D, 0x78, 0x70}"},
        // The converter's dot is always off and has the highest flag, so bit 0 stays clear.
        DigitsCase{"SharedWithTheDot",
                   {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x01},
                   false,
                   false,
                   "{0x3E, 0x06, 0x5A, 0x4E, 0x66, 0x6C, 0x7C, 0x06, 0x7E, 0x6E, 0x76, 0x7C, "
                   "0x38, 0x5E, 0x78, 0x70}"},
        // segpick ORs the masks, so a alone also sets bit 0.
        DigitsCase{"SettingsSharedBitOrs", kSharedMasks, false, true,
                   "{0x3D, 0x05, 0x59, 0x4D, 0x65, 0x6D, 0x7D, 0x05, 0x7D, 0x6D, 0x75, 0x7C, "
                   "0x39, 0x5D, 0x79, 0x71}"},
        // g drives bits 6 and 7.
        DigitsCase{"SettingsMultiBitMask",
                   {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0xC0, 0},
                   false,
                   true,
                   "{0x3F, 0x06, 0xDB, 0xCF, 0xE6, 0xED, 0xFD, 0x07, 0xFF, 0xEF, 0xF7, 0xFC, "
                   "0x39, 0xDE, 0xF9, 0xF1}"},
        // segpick's initial masks with "Invert".
        DigitsCase{"SettingsInverted",
                   {16, 64, 1, 8, 2, 32, 128, 4},
                   true,
                   true,
                   "{0x84, 0xBE, 0x25, 0x26, 0x1E, 0x46, 0x44, 0xAE, 0x04, 0x06, 0x0C, 0x54, "
                   "0xC5, 0x34, 0x45, 0x4D}"}),
    RowName<DigitsCase>);

// Two bytes with different numbering: lit uses the fixed segment bits A to DP, while port uses the
// bits the wiring assigns. They match only when the masks are the default ones and anode is false.
struct PortCase {
    const char* name;
    std::array<std::uint8_t, 8> masks;
    bool anode;
    std::uint8_t lit;
    std::uint8_t port;
};

void PrintTo(const PortCase& row, std::ostream* out) {
    *out << row.name;
}

class SegmentPortTest : public testing::TestWithParam<PortCase> {};

TEST_P(SegmentPortTest, OrsTheMasksOfTheLitSegments) {
    const PortCase& row = GetParam();
    EXPECT_EQ(Hex(PortByte(row.lit, SegmentWiring{row.masks, row.anode})), Hex(row.port));
}

// For the dotted 2 on the example wiring, the masks are 0x08|0x01|0x20|0x10|0x02|0x80 = 0xBB. A
// shared bit is set when either segment is lit, so a alone gives 0x01 here, unlike the higher-flag
// rule of DigitsLine. For an anode the complement covers all eight bits after the OR: g and a give
// 0xC0|0x01 = 0xC1, then 0x3E, and a blank gives 0xFF. Lit segments with mask 0 add nothing.
INSTANTIATE_TEST_SUITE_P(
    SegmentWirings, SegmentPortTest,
    testing::Values(
        PortCase{"DefaultOne", kDefaultWiring.masks, false, B | C, 0x06},
        PortCase{"ExampleTwoWithDot", kExampleMasks, false, A | B | D | E | G | DP, 0xBB},
        PortCase{"ExampleDotOnly", kExampleMasks, false, DP, 0x80},
        PortCase{"AnodeComplements", kDefaultWiring.masks, true, B | C, 0xF9},
        PortCase{"AnodeBlankIsAllHigh", kDefaultWiring.masks, true, 0, 0xFF},
        PortCase{"AnodeEightWithDotIsAllLow", kDefaultWiring.masks, true, 0xFF, 0x00},
        PortCase{"SharedBitFromA", kSharedMasks, false, A, 0x01},
        PortCase{"SharedBitFromB", kSharedMasks, false, B, 0x01},
        PortCase{"SharedBitFromBoth", kSharedMasks, false, A | B | C, 0x05},
        PortCase{"MultiBitMask", {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0xC0, 0}, false, G, 0xC0},
        PortCase{
            "MultiBitMaskAnode", {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0xC0, 0}, true, G | A, 0x3E},
        PortCase{
            "UnconnectedSegmentDrivesNothing", {0x01, 0, 0, 0, 0, 0, 0, 0}, false, 0xFF, 0x01}),
    RowName<PortCase>);

TEST(SegmentPositions, ParsesTheSendingOrderAndAppliesIt) {
    const Parsed<PositionOrder> parsed = ParsePositions("2,1,0,5,4,3");
    ASSERT_TRUE(parsed.value) << parsed.error;
    EXPECT_EQ(*parsed.value, (PositionOrder{2, 1, 0, 5, 4, 3}));
    // The parser sees only the list and cannot know how many positions the text takes, so the
    // count is checked in this second step before the order is applied. An empty string means the
    // order fits.
    EXPECT_EQ(CheckPositions(*parsed.value, 6), "");
    // Each byte's low digit is its own index, which makes the result readable: entry i of the
    // output is bytes[order[i]], so the order's leading 2 puts 0x12 first.
    const std::vector<std::uint8_t> bytes{0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
    EXPECT_EQ(InSendingOrder(bytes, *parsed.value),
              (std::vector<std::uint8_t>{0x12, 0x11, 0x10, 0x15, 0x14, 0x13}));

    // The smallest valid list is one number without a comma.
    const Parsed<PositionOrder> single = ParsePositions("0");
    ASSERT_TRUE(single.value) << single.error;
    EXPECT_EQ(*single.value, PositionOrder{0});
}

// As with the wiring errors, the message is matched in full.
struct PositionsErrorCase {
    const char* name;
    const char* text;
    const char* error;
};

void PrintTo(const PositionsErrorCase& row, std::ostream* out) {
    *out << row.name;
}

class SegmentPositionsErrorTest : public testing::TestWithParam<PositionsErrorCase> {};

TEST_P(SegmentPositionsErrorTest, NamesTheProblem) {
    const Parsed<PositionOrder> parsed = ParsePositions(GetParam().text);
    EXPECT_FALSE(parsed.value);
    EXPECT_EQ(parsed.error, GetParam().error);
}

// These messages quote the whole text first and then, where there is one, the item at fault. Items
// are split at commas and must be digits only, so a sign, a space or a semicolon makes the item no
// number. Repeats are found by value and not by spelling: "01" reads as 1 and clashes with the
// earlier 1. The last row's number has 23 digits, more than 64 bits can hold, and has to be
// reported as too large instead of wrapping round to some valid position.
INSTANTIATE_TEST_SUITE_P(
    SegmentBadPositions, SegmentPositionsErrorTest,
    testing::Values(
        PositionsErrorCase{"Empty", "",
                           "invalid positions '': expected numbers separated by commas"},
        PositionsErrorCase{"EmptyItem", "1,,0",
                           "invalid positions '1,,0': expected numbers separated by commas"},
        PositionsErrorCase{"TrailingComma", "1,0,",
                           "invalid positions '1,0,': expected numbers separated by commas"},
        PositionsErrorCase{"Letter", "1,x",
                           "invalid positions '1,x': 'x' is not a position number"},
        PositionsErrorCase{"Negative", "-1",
                           "invalid positions '-1': '-1' is not a position number"},
        PositionsErrorCase{"Plus", "+1", "invalid positions '+1': '+1' is not a position number"},
        PositionsErrorCase{"Space", "1, 0",
                           "invalid positions '1, 0': ' 0' is not a position number"},
        PositionsErrorCase{"OtherSeparator", "1;0",
                           "invalid positions '1;0': '1;0' is not a position number"},
        PositionsErrorCase{"Repeated", "0,1,0",
                           "invalid positions '0,1,0': position 0 is repeated"},
        PositionsErrorCase{"RepeatedWithZeros", "1,01",
                           "invalid positions '1,01': position 1 is repeated"},
        PositionsErrorCase{"TooLarge", "99999999999999999999999",
                           "invalid positions '99999999999999999999999': 99999999999999999999999 "
                           "is too large"}),
    RowName<PositionsErrorCase>);

// The order is given directly and not parsed from text, so rows can hold lists that ParsePositions
// would refuse.
struct PositionsCheckCase {
    const char* name;
    PositionOrder order;
    std::size_t count;
    const char* error;
};

void PrintTo(const PositionsCheckCase& row, std::ostream* out) {
    *out << row.name;
}

class SegmentPositionsCheckTest : public testing::TestWithParam<PositionsCheckCase> {};

TEST_P(SegmentPositionsCheckTest, NamesEachPositionOfTheTextOnce) {
    EXPECT_EQ(CheckPositions(GetParam().order, GetParam().count), GetParam().error);
}

// A passing list has the text's length, stays below the count and repeats nothing, which together
// make it name each position exactly once. Each failing row breaks one of these: {0, 3, 1} has the
// right length for 3 positions, but 3 is past the last index, 2. The repeat is tested here as well
// as in the parser because this function can be given any list. An empty order for a text without
// positions is valid.
INSTANTIATE_TEST_SUITE_P(
    SegmentOrders, SegmentPositionsCheckTest,
    testing::Values(
        PositionsCheckCase{"Reversed", {2, 1, 0}, 3, ""},
        PositionsCheckCase{
            "Shorter", {1, 0}, 3, "positions list has 2 numbers but the text takes 3 positions"},
        PositionsCheckCase{"Longer",
                           {1, 0, 2, 3},
                           3,
                           "positions list has 4 numbers but the text takes 3 positions"},
        PositionsCheckCase{
            "PastTheEnd", {0, 3, 1}, 3, "position 3 is past the text's 3 positions (0 to 2)"},
        PositionsCheckCase{"Repeated", {0, 0, 1}, 3, "position 0 is repeated"},
        PositionsCheckCase{"NoPositions", {}, 0, ""}),
    RowName<PositionsCheckCase>);
