#include "codes/HexText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

using namespace displaytools;

namespace {

struct CodesCase {
    const char* name;
    std::vector<std::uint8_t> codes;
    const char* cArray;
    const char* cString;
};

void PrintTo(const CodesCase& row, std::ostream* out) {
    *out << row.name;
}

class CodesAsC : public testing::TestWithParam<CodesCase> {};

} // namespace

TEST_P(CodesAsC, WritesEveryCodeInUpperCaseHex) {
    const CodesCase& row = GetParam();
    EXPECT_EQ(CArrayText(row.codes), row.cArray);
    EXPECT_EQ(CStringText(row.codes), row.cString);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, CodesAsC,
    testing::Values(CodesCase{"None", {}, "{}", "\"\""},
                    CodesCase{"One", {0x3F}, "{0x3F}", "\"\\x3F\""},
                    CodesCase{"LowestAndHighest", {0x00, 0xFF}, "{0x00, 0xFF}", "\"\\x00\\xFF\""},
                    // Letters of both digits; an escape of only hex digits after \x, so that
                    // a following code cannot be read as more digits of it.
                    CodesCase{"LetterDigits",
                              {0xAB, 0x0C, 0xD0, 0x7E},
                              "{0xAB, 0x0C, 0xD0, 0x7E}",
                              "\"\\xAB\\x0C\\xD0\\x7E\""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(HexText, TwoUpperCaseDigitsWithAndWithoutThePrefix) {
    const std::pair<std::uint8_t, const char*> cases[] = {
        {0x00, "00"}, {0x09, "09"}, {0x0A, "0A"}, {0x10, "10"}, {0x7F, "7F"}, {0xFF, "FF"},
    };
    for (const auto& [value, digits] : cases) {
        EXPECT_EQ(HexDigits(value), digits);
        EXPECT_EQ(HexText(value), std::string("0x") + digits);
    }
}
