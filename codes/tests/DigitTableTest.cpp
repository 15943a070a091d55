// The digit glyphs and the codes each window's wiring makes of them: the converter's port-bit
// boxes and the picker's masks.
#include "codes/DigitGlyphs.h"
#include "codes/HexText.h"
#include "codes/PortBits.h"
#include "codes/SegmentMasks.h"
#include "codes/tests/TestTables.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>

using namespace displaytools;

namespace {

// Each letter's box on the bit of its place in the alphabet, a on bit 0 up to g on bit 6, and
// the dot on bit 7: the boxes by flag top, middle, bottom, upper left, upper right, lower left,
// lower right, dot.
constexpr BoxSelection kLetterBoxes{0, 6, 3, 5, 1, 4, 2, 7};

// The bits of a glyph's letters, a on bit 0.
std::uint8_t LetterBits(std::size_t glyph) {
    unsigned bits = 0;
    for (const char* letter = rules::kGlyphLetters[glyph].letters; *letter != '\0'; ++letter) {
        bits |= 1U << (*letter - 'a');
    }
    return static_cast<std::uint8_t>(bits);
}

// The OR of the masks (a..g, then the dot) of a glyph's letters.
std::uint8_t MaskedLetters(const Masks& masks, std::size_t glyph) {
    unsigned code = 0;
    for (const char* letter = rules::kGlyphLetters[glyph].letters; *letter != '\0'; ++letter) {
        code |= masks[static_cast<std::size_t>(*letter - 'a')];
    }
    return static_cast<std::uint8_t>(code);
}

} // namespace

TEST(Glyphs, AreTheirSegmentLettersAndNeverTheDot) {
    static_assert(rules::kGlyphLetters.size() == kGlyphCount);
    for (std::size_t glyph = 0; glyph < kGlyphCount; ++glyph) {
        EXPECT_EQ(GlyphLetters(glyph), LetterBits(glyph))
            << "glyph " << rules::kGlyphLetters[glyph].name;
    }
    EXPECT_EQ(GlyphLetters(kGlyphCount), 0) << "past the table";
}

// ---- The converter's boxes ----------------------------------------------------------------

TEST(Glyphs, LightExactlyTheirSegmentLettersAndNeverTheDot) {
    for (std::size_t glyph = 0; glyph < kGlyphCount; ++glyph) {
        SegmentFlags expected{};
        const std::array<bool, 8> lit = rules::GlyphSegments(glyph);
        for (std::size_t flag = 0; flag < lit.size(); ++flag) {
            expected[flag] = lit[flag] ? 1 : 0;
        }
        EXPECT_EQ(GlyphFlags(glyph), expected) << "glyph " << rules::kGlyphLetters[glyph].name;
    }
    EXPECT_EQ(GlyphFlags(kGlyphCount), SegmentFlags{}) << "past the table";
}

TEST(LetterFlags, NameEachFlagOnceAndReadBackwards) {
    for (std::size_t letter = 0; letter < 7; ++letter) {
        const int flag = rules::FlagOfLetter(static_cast<char>('a' + letter));
        EXPECT_EQ(kLetterFlags[letter], flag) << static_cast<char>('a' + letter);
        EXPECT_EQ(LetterOfFlag(flag), static_cast<int>(letter));
    }
    EXPECT_EQ(kLetterFlags[7], 7) << "the dot";
    EXPECT_EQ(LetterOfFlag(7), 7);
    EXPECT_EQ(LetterOfFlag(8), -1);
    EXPECT_EQ(LetterOfFlag(-1), -1);
}

namespace {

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
    std::uint8_t value;
};

void PrintTo(const PortCase& c, std::ostream* os) {
    *os << c.name;
}

class PortBitsTest : public testing::TestWithParam<PortCase> {};

} // namespace

TEST_P(PortBitsTest, FormsThePortByte) {
    const PortCase& c = GetParam();
    PortBitArray bits = c.before;
    FormPortBits(c.lit, c.boxes, bits);
    EXPECT_EQ(PortByte(bits), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PortBitsTest,
    testing::Values(
        PortCase{"Unlit", {}, kLetterBoxes, {}, 0},
        PortCase{"TopBarOnly", Lit({0}), kLetterBoxes, {}, 0x01},
        PortCase{"UpperRightDrivesBit1", Lit({4}), kLetterBoxes, {}, 0x02},
        PortCase{"DigitZero", Lit({0, 4, 6, 2, 5, 3}), kLetterBoxes, {}, 0x3F},
        PortCase{"AllLit", Lit({0, 1, 2, 3, 4, 5, 6, 7}), kLetterBoxes, {}, 0xFF},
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

namespace {

struct BoxWiringCase {
    const char* name;
    BoxSelection boxes;
    const char* cathode;
};

void PrintTo(const BoxWiringCase& row, std::ostream* out) {
    *out << row.name;
}

class BoxDigitTable : public testing::TestWithParam<BoxWiringCase> {};

} // namespace

TEST_P(BoxDigitTable, FormsTheCodesThePageWouldShow) {
    const BoxWiringCase& c = GetParam();
    const DigitCodes cathode = CathodeDigitTable(c.boxes);
    EXPECT_EQ(CArrayText(cathode), c.cathode);
    const DigitCodes anode = AnodeDigitTable(c.boxes);
    for (std::size_t glyph = 0; glyph < kHexGlyphCount; ++glyph) {
        EXPECT_EQ(anode[glyph], static_cast<std::uint8_t>(255 - cathode[glyph]))
            << "glyph " << glyph;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Wirings, BoxDigitTable,
    testing::Values(
        BoxWiringCase{"LetterBoxes", kLetterBoxes,
                      "{0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F, 0x77, 0x7C, "
                      "0x39, 0x5E, 0x79, 0x71}"},
        // a on bit 7 down to g on bit 1, the dot on bit 0.
        BoxWiringCase{"Reversed",
                      {7, 1, 4, 2, 6, 3, 5, 0},
                      "{0xFC, 0x60, 0xDA, 0xF2, 0x66, 0xB6, 0xBE, 0xE0, 0xFE, 0xF6, 0xEE, 0x3E, "
                      "0x9C, 0x7A, 0x9E, 0x8E}"},
        // b on bit 0 with a: b has the higher flag, so it decides; nothing drives bit 1.
        BoxWiringCase{"SharedBitDecidedByTheHigherFlag",
                      {0, 6, 3, 5, 0, 4, 2, 7},
                      "{0x3D, 0x05, 0x59, 0x4D, 0x65, 0x6C, 0x7C, 0x05, 0x7D, 0x6D, 0x75, 0x7C, "
                      "0x38, 0x5D, 0x78, 0x70}"},
        // The dot, always off, on bit 0 with a: bit 0 is never set.
        BoxWiringCase{"SharedWithTheDot",
                      {0, 6, 3, 5, 1, 4, 2, 0},
                      "{0x3E, 0x06, 0x5A, 0x4E, 0x66, 0x6C, 0x7C, 0x06, 0x7E, 0x6E, 0x76, 0x7C, "
                      "0x38, 0x5E, 0x78, 0x70}"},
        // c's box has no selected item, so bit 2 is never written.
        BoxWiringCase{"BoxWithNoItem",
                      {0, 6, 3, 5, 1, 4, -1, 7},
                      "{0x3B, 0x02, 0x5B, 0x4B, 0x62, 0x69, 0x79, 0x03, 0x7B, 0x6B, 0x73, 0x78, "
                      "0x39, 0x5A, 0x79, 0x71}"}),
    [](const testing::TestParamInfo<BoxWiringCase>& row) { return std::string(row.param.name); });

// ---- The picker's masks -------------------------------------------------------------------

namespace {

// The picker's masks of segments A..H as it starts.
constexpr Masks kStartMasks{16, 64, 1, 8, 2, 32, 128, 4};

} // namespace

TEST(Glyphs, CodeTheMasksOfTheirLettersAndNeverTheDot) {
    // Masks of one bit each, a on bit 0: the code is then the set of the glyph's letters.
    const Masks single{1, 2, 4, 8, 16, 32, 64, 128};
    for (std::size_t glyph = 0; glyph < kGlyphCount; ++glyph) {
        EXPECT_EQ(GlyphCode(single, glyph), LetterBits(glyph))
            << "glyph " << rules::kGlyphLetters[glyph].name;
        EXPECT_EQ(GlyphCode(kStartMasks, glyph), MaskedLetters(kStartMasks, glyph))
            << "glyph " << rules::kGlyphLetters[glyph].name;
    }
}

namespace {

struct MaskTableCase {
    const char* name;
    Masks masks;
    bool invert;
    std::string table;
};

void PrintTo(const MaskTableCase& row, std::ostream* out) {
    *out << row.name;
}

class MaskDigitTableTest : public testing::TestWithParam<MaskTableCase> {};

} // namespace

TEST_P(MaskDigitTableTest, OrsTheMasksOfEachDigitsSegments) {
    const MaskTableCase& c = GetParam();
    EXPECT_EQ(CArrayText(MaskDigitTable(c.masks, c.invert)), c.table);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, MaskDigitTableTest,
    testing::Values(
        MaskTableCase{"StartMasks", kStartMasks, false,
                      "{0x7B, 0x41, 0xDA, 0xD9, 0xE1, 0xB9, 0xBB, 0x51, 0xFB, 0xF9, 0xF3, 0xAB, "
                      "0x3A, 0xCB, 0xBA, 0xB2}"},
        MaskTableCase{"Inverted", kStartMasks, true,
                      "{0x84, 0xBE, 0x25, 0x26, 0x1E, 0x46, 0x44, 0xAE, 0x04, 0x06, 0x0C, 0x54, "
                      "0xC5, 0x34, 0x45, 0x4D}"},
        // A drives two bits, G two others, B none, and the dot shares A's bit 0: the dot
        // stays out of every code but cannot take that bit from A.
        MaskTableCase{"HandEditedMasks",
                      {3, 0, 4, 8, 16, 32, 192, 1},
                      false,
                      "{0x3F, 0x04, 0xDB, 0xCF, 0xE4, 0xEF, 0xFF, 0x07, 0xFF, 0xEF, 0xF7, 0xFC, "
                      "0x3B, 0xDC, 0xFB, 0xF3}"}),
    [](const testing::TestParamInfo<MaskTableCase>& row) { return std::string(row.param.name); });

TEST(MaskDigitTable, PresetsBeyondTheHexDigits) {
    EXPECT_EQ(GlyphCode(kStartMasks, 16), 128); // "-": G alone
    EXPECT_EQ(GlyphCode(kStartMasks, 17), 0);   // blank
    EXPECT_EQ(ShownCode(0x7B, true), 0x84);
    EXPECT_EQ(ShownCode(0x7B, false), 0x7B);
}
