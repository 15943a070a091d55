// The characters' seven-segment glyphs, and a text's characters as positions.
#include "segments/SegmentGlyphs.h"
#include "SegmentRules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#if __has_include(<linux/map_to_7segment.h>)
#include <linux/map_to_7segment.h>
// Selects which of the two definitions of MatchLinuxSevenSegmentMap is compiled, so the test name
// exists either way and a build without the kernel header reports a skip.
#define HAVE_LINUX_SEG7_MAP 1
#endif

using namespace displaycodes;
using namespace segmentrules;

#ifdef HAVE_LINUX_SEG7_MAP
TEST(SegmentGlyphs, MatchLinuxSevenSegmentMap) {
    // The macro expands to the definition of a map variable whose table is indexed by ASCII code.
    // Its bytes compare directly because both sides number segment a as bit 0 up to g as bit 6.
    static SEG7_DEFAULT_MAP(linuxMap);
    // Covers printable ASCII only; the neighbours 0x1F and 0x7F are rows of SegmentGlyphTest,
    // which expects them to be blank.
    for (char32_t character = 0x20; character <= 0x7E; ++character) {
        EXPECT_EQ(Hex(AsciiGlyph(character)), Hex(linuxMap.table[character]))
            << "character '" << static_cast<char>(character) << "'";
    }
}
#else
TEST(SegmentGlyphs, MatchLinuxSevenSegmentMap) {
    GTEST_SKIP() << "linux/map_to_7segment.h is not installed";
}
#endif

// The name becomes the test's suffix through RowName, so it must be unique in its list and hold
// only letters, digits and underscores, as GoogleTest requires.
struct GlyphCase {
    const char* name;
    char32_t character;
    std::uint8_t segments;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in place
// of the struct's raw bytes.
void PrintTo(const GlyphCase& row, std::ostream* out) {
    *out << row.name;
}

class SegmentGlyphTest : public testing::TestWithParam<GlyphCase> {};

TEST_P(SegmentGlyphTest, LightsTheShapesSegments) {
    EXPECT_EQ(Hex(AsciiGlyph(GetParam().character)), Hex(GetParam().segments));
}

// UpperA, for instance, is 0x01|0x02|0x04|0x10|0x20|0x40 = 0x77. A character without a glyph gives
// 0, the same byte as a space, so the glyph alone cannot tell the two apart.
INSTANTIATE_TEST_SUITE_P(SegmentCharacters, SegmentGlyphTest,
                         testing::Values(GlyphCase{"Zero", U'0', A | B | C | D | E | F},
                                         GlyphCase{"Eight", U'8', A | B | C | D | E | F | G},
                                         GlyphCase{"UpperA", U'A', A | B | C | E | F | G},
                                         GlyphCase{"LowerB", U'b', C | D | E | F | G},
                                         GlyphCase{"Minus", U'-', G}, GlyphCase{"Space", U' ', 0},
                                         GlyphCase{"Tilde", U'~', A},
                                         GlyphCase{"BelowSpace", U'\x1F', 0},
                                         GlyphCase{"Delete", U'\x7F', 0},
                                         GlyphCase{"Cyrillic", U'\u0416', 0}),
                         RowName<GlyphCase>);

// Both lists describe the same text but count differently: lit has one byte a position, while a
// blank's index counts characters.
struct TextCase {
    const char* name;
    std::u32string_view text;
    std::vector<std::uint8_t> lit;
    std::vector<BlankCharacter> blanks;
};

void PrintTo(const TextCase& row, std::ostream* out) {
    *out << row.name;
}

class SegmentTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(SegmentTextTest, TakesOnePositionPerCharacterAndDotsLightTheDot) {
    // The text is a view of a string literal, so it outlives the parameter object that holds it.
    const TextPositions positions = SplitPositions(GetParam().text);
    std::vector<std::string> lit;
    for (const std::uint8_t segments : positions.lit) {
        lit.push_back(Hex(segments));
    }
    std::vector<std::string> expected;
    for (const std::uint8_t segments : GetParam().lit) {
        expected.push_back(Hex(segments));
    }
    EXPECT_EQ(lit, expected);
    // An assertion that stops the test, because the loop below indexes both lists by the size of
    // the first.
    ASSERT_EQ(positions.blanks.size(), GetParam().blanks.size());
    for (std::size_t i = 0; i < positions.blanks.size(); ++i) {
        EXPECT_EQ(positions.blanks[i].index, GetParam().blanks[i].index) << "blank " << i;
        // Compared as plain numbers, so a mismatch shows the code point's value.
        EXPECT_EQ(static_cast<std::uint32_t>(positions.blanks[i].character),
                  static_cast<std::uint32_t>(GetParam().blanks[i].character))
            << "blank " << i;
    }
}

// A dot joins the position before it unless that one's dot is already lit. In "1.." the 1 gives
// 0x06, the first dot makes it 0x86 and the second takes a new position, 0x80. A space accepts a
// dot like any other position, and so does a character without a glyph, which stays in the blanks
// list even then. A space itself is not listed as a blank.
INSTANTIATE_TEST_SUITE_P(
    SegmentTexts, SegmentTextTest,
    testing::Values(TextCase{"DotOnThePositionBefore",
                             U"12.5",
                             {B | C, A | B | D | E | G | DP, A | C | D | F | G},
                             {}},
                    TextCase{"EveryDigitDotted", U"8.8.", {0xFF, 0xFF}, {}},
                    TextCase{"LeadingDotOwnPosition", U".1", {DP, B | C}, {}},
                    TextCase{"TwoDots", U"..", {DP, DP}, {}},
                    TextCase{"SecondDotOwnPosition", U"1..", {B | C | DP, DP}, {}},
                    TextCase{"ThreeDots", U"1...", {B | C | DP, DP, DP}, {}},
                    TextCase{"DotOnASpace", U" .", {DP}, {}},
                    TextCase{"DotAfterADotSpace", U". .", {DP, DP}, {}},
                    TextCase{"Empty", U"", {}, {}},
                    TextCase{"Letters", U"Ab-", {A | B | C | E | F | G, C | D | E | F | G, G}, {}},
                    TextCase{"NonAsciiIsBlank", U"\u04161", {0, B | C}, {{0, U'\u0416'}}},
                    // The index counts characters of the text, the dot's included, not positions.
                    TextCase{
                        "BlankIndexCountsDots", U"1.\u0416", {B | C | DP, 0}, {{2, U'\u0416'}}},
                    TextCase{"DotOnABlank", U"\u0416.", {DP}, {{0, U'\u0416'}}},
                    TextCase{"ControlAndDelete",
                             U"1\t2\x7F",
                             {B | C, 0, A | B | D | E | G, 0},
                             {{1, U'\t'}, {3, U'\x7F'}}},
                    TextCase{"BeyondTheBasicPlane", U"\U0001F600.", {DP}, {{0, U'\U0001F600'}}}),
    RowName<TextCase>);
