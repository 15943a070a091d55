/*
 * Checks the conversion of text to display codes at each step: Unicode character to Windows-1251
 * byte, byte to display code, and whole string to memo text with its code array. The byte test
 * takes its expected values from the rule table, which is loaded into a map before any test runs.
 * The other tests spell theirs out.
 */
#include "core/LcdText.h"
#include "TestTables.h"

#include <gtest/gtest.h>

#include <map>

using namespace codeconv;

namespace {

// The Russian letters (Windows-1251) and their character-generator codes.
const std::map<int, int> kRussian = [] {
    std::map<int, int> letters;
    for (const rules::LetterCode& letter : rules::kRussianLetters) {
        letters[letter.cp1251] = letter.lcd;
    }
    return letters;
}();

std::u32string U32(const char32_t* s) {
    return s;
}

} // namespace

TEST(ToLcdCode, AllBytes) {
    // The map keeps one entry per key, so a repeated letter in the table would lower this count of
    // 33 letters in two cases.
    ASSERT_EQ(kRussian.size(), 66U);
    for (int in = 0; in < 256; ++in) {
        const auto it = kRussian.find(in);
        // A byte outside the table has to come back unchanged.
        const int expected = it != kRussian.end() ? it->second : in;
        EXPECT_EQ(ToLcdCode(static_cast<Byte>(in)), expected) << std::hex << "input 0x" << in;
    }
}

TEST(ToLcdCode, LooksUpOnceEvenWhereAnOutputIsAnotherInput) {
    // П -> 0xA8 (the input code of Ё), и -> 0xB8 (ё), Д -> 0xE0 (а), ч -> 0xC0 (А).
    EXPECT_EQ(ToLcdCode(0xCF), 0xA8);
    EXPECT_EQ(ToLcdCode(0xE8), 0xB8);
    EXPECT_EQ(ToLcdCode(0xC4), 0xE0);
    // д gives 0xE3, the input code of г, so a second lookup would be noticed here too.
    EXPECT_EQ(ToLcdCode(0xE4), 0xE3);
    EXPECT_EQ(ToLcdCode(0xF7), 0xC0);
}

TEST(ToWindows1251, LettersSignsAndUnmappable) {
    struct Case {
        char32_t in;
        int out;
    };
    // 0x3F is '?', expected where Windows-1251 has no such character; U+0098 is among these
    // because the code page leaves byte 0x98 unassigned.
    const Case cases[] = {
        {U'A', 0x41}, {U'\0', 0x00}, {U'\x7F', 0x7F}, {U'А', 0xC0},          {U'я', 0xFF},
        {U'Ё', 0xA8}, {U'ё', 0xB8},  {U'№', 0xB9},    {U'€', 0x88},          {U'ў', 0xA2},
        {U'µ', 0xB5}, {U'ß', 0x3F},  {U'中', 0x3F},   {U'\U0001F600', 0x3F}, {U'\x98', 0x3F},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToWindows1251(c.in), c.out) << "U+" << std::hex << static_cast<unsigned>(c.in);
    }
}

TEST(LineLengthForIndex, FixedByIndexOtherIndexesKeepTheValue) {
    const int expected[] = {8, 12, 16, 20, 24, 40};
    for (int i = 0; i < 6; ++i) {
        // 99 is none of the expected lengths, so handing back the passed value for a valid index
        // fails.
        EXPECT_EQ(LineLengthForIndex(i, 99), expected[i]);
    }
    EXPECT_EQ(LineLengthForIndex(-1, 16), 16);
    EXPECT_EQ(LineLengthForIndex(6, 0), 0);
}

TEST(LcdMemoText, EntriesForTypicalTexts) {
    struct Case {
        const char32_t* text;
        const char32_t* memo;
    };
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
    // Я lands at index 39, the last one coded; Ж and both Z must be dropped.
    std::u32string text(39, U'x');
    text += U"ЯЖZZ";
    LcdCodeArray codes{};
    const std::u32string memo = LcdMemoText(text, codes);
    // An entry takes nine characters: "0x78(x)" and two spaces.
    EXPECT_EQ(memo.size(), 40U * 9U);
    EXPECT_EQ(memo.substr(std::size_t{39} * 9), U"0xB1(Я)  ");
    EXPECT_EQ(codes[39], 0xB1);
    EXPECT_EQ(codes[38], 'x');
}
