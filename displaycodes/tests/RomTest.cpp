/*
 * Checks the built-in ROM tables and the lookup that searches them. One parameterized test reads a
 * ROM's TSV file and compares it, code by code, with what RomCells returns: the text as UTF-8, its
 * code points and its status. A second gives MatchRom a text and expects a code with the length it
 * covers, or no match. The two meet only in the ROM names, which also label the table rows in the
 * test list and are pinned by the last test.
 */
#include "roms/Rom.h"

#include "RomTables.h"
#include "text/Unicode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

using namespace displaycodes;
using romtables::ReadTsv;
using romtables::TsvRow;

// A ROM in a row's parameters by its name, found through the enum's namespace.
namespace displaycodes {
void PrintTo(RomName rom, std::ostream* out) {
    *out << RomNameText(rom);
}
} // namespace displaycodes

namespace {

// Turns a status into the word that the TSV's status column is compared with, so a change of
// spelling must be made in both places.
std::string StatusName(RomStatus status) {
    switch (status) {
    case RomStatus::Settled:
        return "settled";
    case RomStatus::Reading:
        return "reading";
    case RomStatus::Blank:
        return "blank";
    case RomStatus::Doubtful:
        return "doubtful";
    }
    // Reached only by a value outside the four cases; with no default label, a compiler can still
    // warn of an enumerator left out.
    return "?";
}

// Joins the points with single spaces and none at either end, as in "U+00B9 U+2070"; an empty text
// gives an empty string.
std::string PointNames(std::u32string_view text) {
    std::string names;
    for (const char32_t c : text) {
        names += (names.empty() ? "" : " ") + CodePointName(c);
    }
    return names;
}

} // namespace

// A ROM and the project's table of it. Printed by its ROM's name, so that the test list names
// the row and not where its file name happens to lie in memory.
struct BuiltInRomCase {
    RomName rom;
    const char* file;
};

void PrintTo(const BuiltInRomCase& row, std::ostream* out) {
    *out << RomNameText(row.rom);
}

class BuiltInRom : public testing::TestWithParam<BuiltInRomCase> {};

TEST_P(BuiltInRom, IsTheProjectsTableCodeForCode) {
    const auto [rom, file] = GetParam();
    const std::vector<TsvRow> rows = ReadTsv(file);
    // Fatal, because the loop indexes rows up to 255 without a bounds check.
    ASSERT_EQ(rows.size(), 256U);
    const auto cells = RomCells(rom);
    for (std::size_t code = 0; code < 256; ++code) {
        const TsvRow& row = rows[code];
        // Room for "0x", two hex digits and the closing null; code stays below 256, so 10 gives
        // "0x0A" and 255 gives "0xFF".
        char expectedCode[5];
        std::snprintf(expectedCode, sizeof expectedCode, "0x%02zX", code);
        // Fatal too: after a missing or swapped row the comparisons below would set the wrong
        // cells side by side. Those go on after a failure, so one run lists every differing cell.
        ASSERT_EQ(row.code, expectedCode);
        EXPECT_EQ(ToUtf8(cells[code].text), row.character) << row.code;
        EXPECT_EQ(PointNames(cells[code].text), row.points) << row.code;
        EXPECT_EQ(StatusName(cells[code].status), row.status) << row.code;
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, BuiltInRom,
                         testing::Values(BuiltInRomCase{RomName::Cyrillic, "hd44780_cyrillic.tsv"},
                                         BuiltInRomCase{RomName::A00, "hd44780_a00.tsv"},
                                         BuiltInRomCase{RomName::A02, "hd44780_a02.tsv"}),
                         [](const auto& row) { return std::string(RomNameText(row.param.rom)); });

struct MatchCase {
    const char* name;
    RomName rom;
    std::u32string_view text;
    bool folded;
    int code; // -1: no match
    // Code points of the text that the match covers, not bytes; not checked where code is -1.
    std::size_t length;
};

void PrintTo(const MatchCase& row, std::ostream* out) {
    *out << row.name;
}

class RomMatchTest : public testing::TestWithParam<MatchCase> {};

// The match is taken at the start of the text: U+00B9 U+2070 followed by x gives length 2 and
// leaves the x.
TEST_P(RomMatchTest, FindsTheCodeOnlyWhereTheRomSurelyShowsIt) {
    const MatchCase& c = GetParam();
    const auto match = MatchRom(c.rom, c.text, c.folded);
    if (c.code < 0) {
        EXPECT_FALSE(match) << "code " << (match ? match->code : 0);
        return;
    }
    // Must stop the test here, since the lines below dereference the optional.
    ASSERT_TRUE(match);
    EXPECT_EQ(match->code, c.code);
    EXPECT_EQ(match->length, c.length);
}

// Several texts come twice, with folding off and on, to show that only the flag changes the
// result: "No" gives 0x4E with length 1, then 0xCC with length 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, RomMatchTest,
    testing::Values(
        MatchCase{"NumeroSignOnCyrillic", RomName::Cyrillic, U"\u2116", false, 0xCC, 1},
        MatchCase{"NoBraceOnCyrillic", RomName::Cyrillic, U"{", false, -1, 0},
        MatchCase{"DisputedBackslashOnCyrillic", RomName::Cyrillic, U"\\", false, -1, 0},
        MatchCase{"TwoPointKeyWins", RomName::Cyrillic, U"\u00B9\u2070x", false, 0x7B, 2},
        MatchCase{"YenAtBackslashOnA00", RomName::A00, U"\u00A5", false, 0x5C, 1},
        MatchCase{"BackslashOnA02", RomName::A02, U"\\", false, 0x5C, 1},
        MatchCase{"AsciiBeforeDescenderForm", RomName::A00, U"g", false, 0x67, 1},
        MatchCase{"DoubtfulDegreeOnA02", RomName::A02, U"\u00B0", false, -1, 0},
        MatchCase{"DoubtfulBetaOnA00", RomName::A00, U"\u03B2", false, -1, 0},
        MatchCase{"CapitalCyrillicOnA02", RomName::A02, U"\u0416", false, 0x82, 1},
        MatchCase{"ArrowOnA00", RomName::A00, U"\u2192", false, 0x7E, 1},
        MatchCase{"FullWidthKatakanaOnlyFolded", RomName::A00, U"\u30A2", false, -1, 0},
        MatchCase{"FullWidthKatakanaFolded", RomName::A00, U"\u30A2", true, 0xB1, 1},
        // Each ROM's folded keys are its own: "No" is the numero sign's compatibility form.
        MatchCase{"LettersNoAreTheirOwnUnfolded", RomName::Cyrillic, U"No", false, 0x4E, 1},
        MatchCase{"LettersNoFoldedAreTheNumeroSign", RomName::Cyrillic, U"No", true, 0xCC, 2},
        MatchCase{"GreekMuOnlyFoldedOnA02", RomName::A02, U"\u03BC", false, -1, 0},
        MatchCase{"GreekMuFoldedIsTheMicroSignOnA02", RomName::A02, U"\u03BC", true, 0xB5, 1},
        MatchCase{"CgramCodesNeverMatch", RomName::A02, U"", false, -1, 0},
        MatchCase{"AstralCharacter", RomName::A02, U"\U0001F514", false, 0x98, 1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(RomNames, AreTheNamesTheCommandLineTakes) {
    EXPECT_EQ(RomNameText(RomName::Cyrillic), "cyrillic");
    EXPECT_EQ(RomNameText(RomName::A00), "a00");
    EXPECT_EQ(RomNameText(RomName::A02), "a02");
    // Reordering kRoms fails here even if each name stays the same.
    EXPECT_EQ(kRoms.front().rom, RomName::Cyrillic); // the default
}
