/*
 * Checks the glyph shapes, the digit tables formed from them for several box wirings, and the C
 * source text written for tables and LCD codes. Glyph flags are compared with the rules table; the
 * wirings and texts are parameter rows with literal results. The table tests read their codes
 * through CArrayText, so a fault there shows in both groups. LCD rows first pass through
 * LcdMemoText, which supplies the codes to be written.
 */
#include "core/DigitTable.h"
#include "TestTables.h"
#include "core/LcdText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace codeconv;

namespace {

constexpr BoxSelection kDefaultBoxes = rules::kDefaultBoxes;

std::string TableText(const DigitTable& table) {
    return CArrayText(table);
}

} // namespace

// Goes through every glyph, then asks for the index just past the last one, which must give no lit
// segments.
TEST(Glyphs, LightExactlyTheirSegmentLettersAndNeverTheDot) {
    // The loop reads both tables by one index, so a glyph added to only one of them stops the
    // build.
    static_assert(rules::kGlyphLetters.size() == kGlyphCount);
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

// The boxes are listed by flag, so in letters the order is a, g, d, f, b, e, c and the dot; -1
// means that no item is selected.
struct WiringCase {
    const char* name;
    BoxSelection boxes;
    const char* cathode;
};

// GoogleTest finds this by the argument's type and prints the row's name in a failure instead of
// its raw bytes.
void PrintTo(const WiringCase& row, std::ostream* out) {
    *out << row.name;
}

class DigitTableTest : public testing::TestWithParam<WiringCase> {};

TEST_P(DigitTableTest, FormsTheCodesThePageWouldShow) {
    const WiringCase& c = GetParam();
    const DigitTable cathode = CathodeDigitTable(c.boxes);
    EXPECT_EQ(TableText(cathode), c.cathode);
    const DigitTable anode = AnodeDigitTable(c.boxes);
    for (std::size_t glyph = 0; glyph < kHexGlyphCount; ++glyph) {
        // Subtracting from 255 never borrows, so it equals the complement, yet it does not lean on
        // AnodeByte: 0x3F gives 0xC0.
        EXPECT_EQ(anode[glyph], static_cast<Byte>(255 - cathode[glyph])) << "glyph " << glyph;
    }
}

// In the shared-bit row the digit 5 lights a but not b, and b's 0 is written last, so bit 0 stays
// clear and the code is 0x6C. The digit 4 lights b but not a and gets 0x65. Row names become part
// of the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Wirings, DigitTableTest,
    testing::Values(
        WiringCase{"DefaultBoxes", kDefaultBoxes,
                   "{0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F, 0x77, 0x7C, "
                   "0x39, 0x5E, 0x79, 0x71}"},
        // a on bit 7 down to g on bit 1, the dot on bit 0.
        WiringCase{"Reversed",
                   {7, 1, 4, 2, 6, 3, 5, 0},
                   "{0xFC, 0x60, 0xDA, 0xF2, 0x66, 0xB6, 0xBE, 0xE0, 0xFE, 0xF6, 0xEE, 0x3E, "
                   "0x9C, 0x7A, 0x9E, 0x8E}"},
        // b on bit 0 with a: b has the higher flag, so it decides; nothing drives bit 1.
        WiringCase{"SharedBitDecidedByTheHigherFlag",
                   {0, 6, 3, 5, 0, 4, 2, 7},
                   "{0x3D, 0x05, 0x59, 0x4D, 0x65, 0x6C, 0x7C, 0x05, 0x7D, 0x6D, 0x75, 0x7C, "
                   "0x38, 0x5D, 0x78, 0x70}"},
        // The dot, always off, on bit 0 with a: bit 0 is never set.
        WiringCase{"SharedWithTheDot",
                   {0, 6, 3, 5, 1, 4, 2, 0},
                   "{0x3E, 0x06, 0x5A, 0x4E, 0x66, 0x6C, 0x7C, 0x06, 0x7E, 0x6E, 0x76, 0x7C, "
                   "0x38, 0x5E, 0x78, 0x70}"},
        // c's box has no selected item, so bit 2 is never written.
        WiringCase{"BoxWithNoItem",
                   {0, 6, 3, 5, 1, 4, -1, 7},
                   "{0x3B, 0x02, 0x5B, 0x4B, 0x62, 0x69, 0x79, 0x03, 0x7B, 0x6B, 0x73, 0x78, "
                   "0x39, 0x5A, 0x79, 0x71}"}),
    [](const testing::TestParamInfo<WiringCase>& row) { return std::string(row.param.name); });

namespace {

std::vector<Byte> CodesOf(std::u32string_view text) {
    LcdCodeArray codes{};
    (void)LcdMemoText(text, codes);
    // Cuts the array to the characters really coded. Without this the empty text would yield forty
    // zeros, and without the limit of 40 a longer text would read past the end.
    return {codes.begin(), codes.begin() + static_cast<long>(std::min(text.size(), kMaxLcdChars))};
}

struct CTextCase {
    const char* name;
    std::u32string text;
    std::string cString;
    std::string cArray;
};

void PrintTo(const CTextCase& row, std::ostream* out) {
    *out << row.name;
}

class CTextTest : public testing::TestWithParam<CTextCase> {};

} // namespace

// One vector of codes feeds both writers, so the string and the array must describe the same
// bytes.
TEST_P(CTextTest, WritesTheCodesAsCSource) {
    const CTextCase& c = GetParam();
    const std::vector<Byte> codes = CodesOf(c.text);
    EXPECT_EQ(CStringText(codes), c.cString);
    EXPECT_EQ(CArrayText(codes), c.cArray);
}

namespace {

// The separator goes before each piece except the first, so none trails: two times "0xB5" with ",
// " gives "0xB5, 0xB5".
std::string Repeated(const std::string& piece, int times, const std::string& separator = {}) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += (i == 0 ? std::string() : separator) + piece;
    }
    return text;
}

} // namespace

// Even printable codes are expected as escapes. A C hexadecimal escape takes in every hexadecimal
// digit after it, so a plain e following \xB3 would be read as part of that number. The emoji is
// one char32_t and therefore gives one 0x3F.
INSTANTIATE_TEST_SUITE_P(
    Texts, CTextTest,
    testing::Values(
        CTextCase{"Empty", U"", "\"\"", "{}"},
        CTextCase{"OneCharacter", U"Ж", "\"\\xA3\"", "{0xA3}"},
        CTextCase{"Russian", U"Привет", "\"\\xA8\\x70\\xB8\\xB3\\x65\\xBF\"",
                  "{0xA8, 0x70, 0xB8, 0xB3, 0x65, 0xBF}"},
        // A question mark and a character the code page lacks are both 0x3F, escaped so
        // that no "??" can start a trigraph.
        CTextCase{"CodedAsQuestionMark", U"?€?", "\"\\x3F\\x88\\x3F\"", "{0x3F, 0x88, 0x3F}"},
        CTextCase{"Unmappable", U"a\U0001F600", "\"\\x61\\x3F\"", "{0x61, 0x3F}"},
        // Forty characters fill a line; the rest are never coded.
        CTextCase{"FortyOfFortyOne", std::u32string(41, U'ё'), "\"" + Repeated("\\xB5", 40) + "\"",
                  "{" + Repeated("0xB5", 40, ", ") + "}"}),
    [](const testing::TestParamInfo<CTextCase>& row) { return std::string(row.param.name); });
