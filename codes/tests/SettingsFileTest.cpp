// The settings file's text: the exact bytes written, and the lenient reading of whatever a file
// holds.
#include "codes/SettingsFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <string_view>

namespace displaytools {
namespace {

using namespace std::string_view_literals;

// The picker's masks of segments A..H as it starts, and the file they make with "Invert"
// unchecked, byte by byte.
constexpr Masks kStartMasks{16, 64, 1, 8, 2, 32, 128, 4};
const std::string kStartFile{"\x20\x20\x31\x36\x20\x20\x36\x34\x20\x20\x20\x31\x20\x20\x20\x38"
                             "\x20\x20\x20\x32\x20\x20\x33\x32\x20\x31\x32\x38\x20\x20\x20\x34"
                             "\x0D\x0A\x46\x41\x4C\x53\x45\x0D\x0A"};

TEST(SaveFormat, WritesTheExactBytes) {
    EXPECT_EQ(FormatSettings({kStartMasks, false}), kStartFile);
    EXPECT_EQ(kStartFile.size(), 41U);

    const std::string checked = FormatSettings({kStartMasks, true});
    EXPECT_EQ(checked, kStartFile.substr(0, 34) + "TRUE\r\n");
    EXPECT_EQ(checked.size(), 40U);

    Masks assigned = kStartMasks;
    assigned[0] = 1;
    EXPECT_EQ(FormatSettings({assigned, false}).substr(0, 8), "   1  64");

    EXPECT_EQ(FormatSettings({{0, 255, 100, 7, 0, 0, 0, 128}, false}),
              "   0 255 100   7   0   0   0 128\r\nFALSE\r\n");
}

struct LoadCase {
    const char* name;
    std::string_view text;
    Masks masks;
    bool invert;
};

void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.name;
}

class Loader : public testing::TestWithParam<LoadCase> {};

TEST_P(Loader, ReadsMasksAndFlag) {
    const LoadCase& c = GetParam();
    const Settings loaded = ParseSettings(c.text);
    EXPECT_EQ(loaded.masks, c.masks);
    EXPECT_EQ(loaded.invert, c.invert);
}

constexpr Masks kInit = kStartMasks;
constexpr Masks kZero{};

const LoadCase kLoadCases[] = {
    {"EmptyFile", "", kZero, false},
    {"DefaultFile", kStartFile, kInit, false},
    {"CheckedFile", "  16  64   1   8   2  32 128   4\r\nTRUE\r\n", kInit, true},
    {"OneIntegerALine", "16\r\n64\r\n1\r\n8\r\n2\r\n32\r\n128\r\n4\r\nTRUE\r\n", kInit, true},
    {"IntegersOverTwoLines", "16 64 1 8\r\n2 32 128 4 rest\r\nTRUE\r\n", kInit, true},
    {"OnlyTwoIntegers", "16 64", {16, 64}, false},
    {"FlagLineReadAsAMask", "16 64\r\nTRUE\r\n", {16, 64}, false},
    {"LfOnlyLineEnds", "16 64 1 8 2 32 128 4\nTRUE\n", kInit, false},
    {"CrWithoutLf", "16 64 1 8 2 32 128 4\rTRUE\r", kInit, true},
    {"EmptyLineBeforeFlag", "16 64 1 8 2 32 128 4\r\r\nTRUE\r\n", kInit, false},
    {"ExtraIntegersSkipped", "16 64 1 8 2 32 128 4 99 98\r\nTRUE\r\n", kInit, true},
    {"TextAfterLine2Ignored", "16 64 1 8 2 32 128 4\r\nFALSE\r\nTRUE\r\n", kInit, false},
    {"OutOfByteRange",
     "300 -1 256 -256 511 -255 1000 65535",
     {44, 255, 0, 0, 255, 1, 232, 255},
     false},
    {"Int32Limits",
     "2147483647 -2147483647 2147483648 -2147483649 -2147483648 +2147483647",
     {255, 1, 0, 0, 0, 255},
     false},
    {"HexPrefixes",
     "$10 x20 X30 0x40 0X50 $ff 0xAb $FFFFFFFF",
     {16, 32, 48, 64, 80, 255, 171, 255},
     false},
    {"HexLeadingZerosAndLongest",
     "$000000000000000000000000000001F 0x00000000FFFFFF07",
     {31, 7},
     false},
    {"HexInvalid", "$ 0x -$10 +0x10 $1000000FF $G 0x1g x-1", kZero, false},
    {"Signs", "+16 -0 +0 - + --1 1- +-1", {16}, false},
    {"Garbage", "abc 16 1e3 0.5 12abc 0b11 ' 8", {0, 16, 0, 0, 0, 0, 0, 8}, false},
    {"InvalidTokenThenNextField", "junk 64\r\nTRUE\r\n", {0, 64}, false},
    {"LongTokenSplitAfter32Chars",
     "0000000000000000000000000000001600000064 1",
     {16, 64, 1},
     false},
    {"ControlCharsAreBlanks",
     "\t16\x01\x0b"
     "64\0 1\x1f"
     "8"sv,
     {16, 64, 1, 8},
     false},
    {"HighBytesBelongToTokens",
     "\xff"
     "16 64",
     {0, 64},
     false},
    {"CtrlZWhileSkipping", "16 64 \x1a 1 8 2 32 128 4\r\nTRUE\r\n", {16, 64}, false},
    {"CtrlZEndsAToken",
     "16 6\x1a"
     "4 1 8",
     {16, 6},
     false},
    {"CtrlZBeforeLineEnd", "16 64 1 8 2 32 128 4 \x1a\r\nTRUE\r\n", kInit, false},
    {"CtrlZOnFlagLine", "16 64 1 8 2 32 128 4\r\n\x1aTRUE\r\n", kInit, false},
    // A file grown with zero bytes before it is rewritten loads as it did before.
    {"ZerosAfterAShortFile", "16 64\r\n\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"sv, {16, 64}, false},
    {"ZerosAfterAFlag", "  16  64   1   8   2  32 128   4\r\nTRUE\r\n\0\0"sv, kInit, true},
    {"ZerosAfterACutLine", "16 64 1 8 2 32 128 4\r\0\0\0\0"sv, kInit, false},
    {"ZerosAfterACutFlag", "16 64 1 8 2 32 128 4\r\nT\0\0\0\0"sv, kInit, true},
};

INSTANTIATE_TEST_SUITE_P(Files, Loader, testing::ValuesIn(kLoadCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Loader, FlagChecksOnlyWhenItStartsWithT) {
    const std::pair<const char*, bool> cases[] = {
        {"TRUE", true}, {"true", true}, {"T", true},      {"tomorrow", true}, {"FALSE", false},
        {"yes", false}, {"1", false},   {" TRUE", false}, {"", false},        {"\tTRUE", false},
    };
    for (const auto& [flag, checked] : cases) {
        const std::string text =
            "  16  64   1   8   2  32 128   4\r\n" + std::string(flag) + "\r\n";
        EXPECT_EQ(ParseSettings(text).invert, checked) << '"' << flag << '"';
    }
}

TEST(Loader, WhatWasSavedComesBack) {
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 2000; ++round) {
        Settings saved;
        for (std::uint8_t& mask : saved.masks) {
            mask = static_cast<std::uint8_t>(byte(random));
        }
        saved.invert = (round & 1) != 0;
        ASSERT_EQ(ParseSettings(FormatSettings(saved)), saved) << FormatSettings(saved);
    }
}

} // namespace
} // namespace displaytools
