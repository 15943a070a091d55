/*
 * Checks how LCD text becomes codes, and how those codes are written out as C source. LcdMemoText
 * does two jobs in one call: it returns a readable memo and fills the code array passed to it. The
 * parameterized test further down drops the memo and feeds the filled codes to CStringText and
 * CArrayText. The line length chosen by index is tested on its own.
 */
#include "core/LcdText.h"

#include "codes/HexText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

using namespace codeconv;

namespace {

std::u32string U32(const char32_t* s) {
    return s;
}

} // namespace

TEST(LineLengthForIndex, FixedByIndexOtherIndexesKeepTheValue) {
    const int expected[] = {8, 12, 16, 20, 24, 40};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(LineLengthForIndex(i, 99), expected[i]);
    }
    // Indexes just below and just above the six choices hand back the second argument, even when
    // it is 0.
    EXPECT_EQ(LineLengthForIndex(-1, 16), 16);
    EXPECT_EQ(LineLengthForIndex(6, 0), 0);
}

TEST(LcdMemoText, EntriesForTypicalTexts) {
    struct Case {
        const char32_t* text;
        const char32_t* memo;
    };
    // The memo keeps the typed character beside its code, so Latin A and Cyrillic А both give 0x41
    // yet stay distinguishable. Characters without a code become 0x3F, and one beyond the 16-bit
    // range still makes a single entry.
    const Case cases[] = {
        {U"", U""},
        {U"Hi 42", U"0x48(H)  0x69(i)  0x20( )  0x34(4)  0x32(2)  "},
        {U"Привет", U"0xA8(П)  0x70(р)  0xB8(и)  0xB3(в)  0x65(е)  0xBF(т)  "},
        {U"AА", U"0x41(A)  0x41(А)  "},
        {U"Ёё", U"0xA2(Ё)  0xB5(ё)  "},
        {U"№", U"0xB9(№)  "},
        {U"ß", U"0x3F(ß)  "},
        {U"a\U0001F600b", U"0x61(a)  0x3F(\U0001F600)  0x62(b)  "},
    };
    for (const Case& c : cases) {
        LcdCodeArray codes{};
        EXPECT_EQ(LcdMemoText(c.text, codes), U32(c.memo));
    }
}

TEST(LcdMemoText, CodesOnlyTheFirstFortyCharacters) {
    // Я lands at index 39, the last one coded; Ж and both Z fall past the limit and leave no trace
    // in the memo.
    std::u32string text(39, U'x');
    text += U"ЯЖZZ";
    LcdCodeArray codes{};
    const std::u32string memo = LcdMemoText(text, codes);
    // An entry is 9 characters long: four for 0xNN, three for the bracketed character and two
    // spaces, so the last one starts at 39 * 9 = 351.
    EXPECT_EQ(memo.size(), 40U * 9U);
    EXPECT_EQ(memo.substr(std::size_t{39} * 9), U"0xB1(Я)  ");
    EXPECT_EQ(codes[39], 0xB1);
    EXPECT_EQ(codes[38], 'x');
}

namespace {

std::vector<Byte> CodesOf(std::u32string_view text) {
    LcdCodeArray codes{};
    (void)LcdMemoText(text, codes);
    // The array has a fixed size, so it is trimmed to the text's length; without the minimum, a
    // text of 41 characters would read past its end.
    return {codes.begin(), codes.begin() + static_cast<long>(std::min(text.size(), kMaxLcdChars))};
}

struct CTextCase {
    const char* name;
    std::u32string text;
    std::string cString;
    std::string cArray;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// contents.
void PrintTo(const CTextCase& row, std::ostream* out) {
    *out << row.name;
}

class CTextTest : public testing::TestWithParam<CTextCase> {};

} // namespace

TEST_P(CTextTest, WritesTheCodesAsCSource) {
    const CTextCase& c = GetParam();
    const std::vector<Byte> codes = CodesOf(c.text);
    EXPECT_EQ(displaytools::CStringText(codes), c.cString);
    EXPECT_EQ(displaytools::CArrayText(codes), c.cArray);
}

namespace {

std::string Repeated(const std::string& piece, int times, const std::string& separator = {}) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += (i == 0 ? std::string() : separator) + piece;
    }
    return text;
}

} // namespace

// Plain letters are escaped too, as a C hex escape swallows hex digits that follow it. The names
// from the lambda must stay unique and free of spaces.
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
