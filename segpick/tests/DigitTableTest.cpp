#include "core/DigitTable.h"
#include "TestTables.h"
#include "core/SettingsFile.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace segpick {
namespace {

using test::kDefaultFile;
using test::kInvertedDefaultFile;
using test::kLetteredGlyphs;
using test::LetteredCode;

TEST(Glyphs, NameTheirSegmentsAndNeverTheDot) {
    static_assert(kLetteredGlyphs.size() == kGlyphCount);
    // Masks of one bit each, A on bit 0: the code is then the set of the glyph's letters.
    const Masks single{1, 2, 4, 8, 16, 32, 64, 128};
    for (std::size_t glyph = 0; glyph < kGlyphCount; ++glyph) {
        EXPECT_EQ(GlyphSegments(glyph), LetteredCode(single, glyph))
            << "glyph " << kLetteredGlyphs[glyph].name;
        EXPECT_EQ(GlyphCode(kInitialMasks, glyph), LetteredCode(kInitialMasks, glyph))
            << "glyph " << kLetteredGlyphs[glyph].name;
    }
}

struct TableCase {
    const char* name;
    std::string file;
    std::string table;
};

void PrintTo(const TableCase& row, std::ostream* out) {
    *out << row.name;
}

class DigitTableTest : public testing::TestWithParam<TableCase> {};

TEST_P(DigitTableTest, OrsTheMasksOfEachDigitsSegments) {
    const TableCase& c = GetParam();
    const Settings settings = ParseSettings(c.file);
    EXPECT_EQ(CArrayText(DigitTable(settings.masks, settings.invert)), c.table);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, DigitTableTest,
    testing::Values(
        TableCase{"InitialMasks", kDefaultFile,
                  "{0x7B, 0x41, 0xDA, 0xD9, 0xE1, 0xB9, 0xBB, 0x51, 0xFB, 0xF9, 0xF3, 0xAB, "
                  "0x3A, 0xCB, 0xBA, 0xB2}"},
        TableCase{"Inverted", kInvertedDefaultFile,
                  "{0x84, 0xBE, 0x25, 0x26, 0x1E, 0x46, 0x44, 0xAE, 0x04, 0x06, 0x0C, 0x54, "
                  "0xC5, 0x34, 0x45, 0x4D}"},
        // A drives two bits, G two others, B none, and the dot shares A's bit 0: the dot
        // stays out of every code but cannot take that bit from A.
        TableCase{"HandEditedMasks", "3 0 4 8 16 32 192 1\r\nFALSE\r\n",
                  "{0x3F, 0x04, 0xDB, 0xCF, 0xE4, 0xEF, 0xFF, 0x07, 0xFF, 0xEF, 0xF7, 0xFC, "
                  "0x3B, 0xDC, 0xFB, 0xF3}"}),
    [](const testing::TestParamInfo<TableCase>& row) { return std::string(row.param.name); });

TEST(DigitTable, PresetsBeyondTheHexDigits) {
    EXPECT_EQ(GlyphCode(kInitialMasks, 16), 128); // "-": G alone
    EXPECT_EQ(GlyphCode(kInitialMasks, 17), 0);   // blank
    EXPECT_EQ(CArrayText({}), "{}");
}

} // namespace
} // namespace segpick
