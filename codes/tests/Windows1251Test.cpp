#include "codes/Windows1251.h"
#include "codes/tests/TestTables.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

using namespace displaytools;

namespace {

// The Russian letters (Windows-1251) and their character-generator codes.
const std::map<int, int> kRussian = [] {
    std::map<int, int> letters;
    for (const rules::LetterCode& letter : rules::kRussianLetters) {
        letters[letter.cp1251] = letter.lcd;
    }
    return letters;
}();

} // namespace

TEST(ToLcdCode, AllBytes) {
    ASSERT_EQ(kRussian.size(), 66U);
    for (int in = 0; in < 256; ++in) {
        const auto it = kRussian.find(in);
        const int expected = it != kRussian.end() ? it->second : in;
        EXPECT_EQ(ToLcdCode(static_cast<std::uint8_t>(in)), expected)
            << std::hex << "input 0x" << in;
    }
}

TEST(ToLcdCode, LooksUpOnceEvenWhereAnOutputIsAnotherInput) {
    // П -> 0xA8 (the input code of Ё), и -> 0xB8 (ё), Д -> 0xE0 (а), ч -> 0xC0 (А).
    EXPECT_EQ(ToLcdCode(0xCF), 0xA8);
    EXPECT_EQ(ToLcdCode(0xE8), 0xB8);
    EXPECT_EQ(ToLcdCode(0xC4), 0xE0);
    EXPECT_EQ(ToLcdCode(0xE4), 0xE3);
    EXPECT_EQ(ToLcdCode(0xF7), 0xC0);
}

TEST(ToWindows1251, LettersSignsAndUnmappable) {
    struct Case {
        char32_t in;
        int out;
    };
    const Case cases[] = {
        {U'A', 0x41}, {U'\0', 0x00}, {U'\x7F', 0x7F}, {U'А', 0xC0},          {U'я', 0xFF},
        {U'Ё', 0xA8}, {U'ё', 0xB8},  {U'№', 0xB9},    {U'€', 0x88},          {U'ў', 0xA2},
        {U'µ', 0xB5}, {U'ß', 0x3F},  {U'中', 0x3F},   {U'\U0001F600', 0x3F}, {U'\x98', 0x3F},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToWindows1251(c.in), c.out) << "U+" << std::hex << static_cast<unsigned>(c.in);
    }
}

namespace {

struct DecodeCase {
    const char* name;
    std::uint8_t cp1251;
    char32_t codePoint;
};

void PrintTo(const DecodeCase& row, std::ostream* out) {
    *out << row.name;
}

class FromWindows1251Test : public testing::TestWithParam<DecodeCase> {};

} // namespace

// 0x98 is no character and decodes to U+0000.
TEST_P(FromWindows1251Test, GivesTheCodePagesCharacter) {
    EXPECT_EQ(static_cast<unsigned>(FromWindows1251(GetParam().cp1251)),
              static_cast<unsigned>(GetParam().codePoint));
}

const DecodeCase kDecodes[] = {
    {"Nul", 0x00, U'\0'},
    {"Ascii", 0x41, U'A'},
    {"Delete", 0x7F, U'\x7F'},
    {"FirstOfTheUpperHalf", 0x80, U'Ђ'},
    {"Euro", 0x88, U'€'},
    {"Unassigned", 0x98, U'\0'},
    {"NoBreakSpace", 0xA0, U'\u00A0'},
    {"CapitalYo", 0xA8, U'Ё'},
    {"NumeroSign", 0xB9, U'№'},
    {"LastBeforeTheLetters", 0xBF, U'ї'},
    {"CapitalA", 0xC0, U'А'},
    {"SmallYa", 0xFF, U'я'},
};

INSTANTIATE_TEST_SUITE_P(Bytes, FromWindows1251Test, testing::ValuesIn(kDecodes),
                         [](const auto& row) { return std::string(row.param.name); });

// The character of every other byte encodes back to that byte.
TEST(FromWindows1251, EveryAssignedByteComesBackThroughItsCharacter) {
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t point = FromWindows1251(static_cast<std::uint8_t>(byte));
        if (byte == 0x98) {
            EXPECT_EQ(static_cast<unsigned>(point), 0U);
            continue;
        }
        EXPECT_EQ(ToWindows1251(point), byte) << std::hex << "byte 0x" << byte;
    }
}
