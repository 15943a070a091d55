#include "convert/CgramFont.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

namespace displaycodes {
namespace {

constexpr std::u32string_view kCapitals = U"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
constexpr std::u32string_view kSmallLetters = U"абвгдеёжзийклмнопрстуфхцчшщъыьэюя";
// Small letters with a mark or a stroke above the x-height.
constexpr std::u32string_view kAscenders = U"бёйф";
// Glyphs that reach into the cursor line: the descenders, and the block that fills the cell.
constexpr std::u32string_view kCursorRowUsers = U"ДЦЩдцщ█";

std::string CodePoint(char32_t character) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "U+%04X", static_cast<unsigned>(character));
    return text.data();
}

bool Lit(const GlyphRows& rows, std::size_t row, int column) {
    return ((rows[row] >> (4 - column)) & 1U) != 0;
}

std::string Drawing(const GlyphRows& rows) {
    std::string text;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < 5; ++column) {
            text += Lit(rows, row, column) ? '#' : '.';
        }
        text += '\n';
    }
    return text;
}

TEST(CgramFontCoverage, HasEveryRussianLetter) {
    std::u32string letters = U"\u0401\u0451";
    for (char32_t c = U'\u0410'; c <= U'\u044F'; ++c) {
        letters += c;
    }
    for (const char32_t c : letters) {
        SCOPED_TRACE(CodePoint(c));
        const FontGlyph* glyph = FindFontGlyph(c);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->character, c);
    }
}

struct SymbolSet {
    const char* name;
    std::u32string_view characters;
};

void PrintTo(const SymbolSet& set, std::ostream* out) {
    *out << set.name;
}

class CgramFontSymbolSet : public testing::TestWithParam<SymbolSet> {};

TEST_P(CgramFontSymbolSet, HasEveryOne) {
    for (const char32_t c : GetParam().characters) {
        SCOPED_TRACE(CodePoint(c));
        const FontGlyph* glyph = FindFontGlyph(c);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->character, c);
    }
}

INSTANTIATE_TEST_SUITE_P(
    CgramFont, CgramFontSymbolSet,
    testing::Values(SymbolSet{"Texts", U"°№«»±←→↑↓€½"},
                    SymbolSet{"Firmware", U"¼²³≤≥≠×÷√∞µΩ₽℃\\{}~|"
                                          U"§✓♥▲▼◀▶█\U0001F50B\U0001F514"}),
    [](const testing::TestParamInfo<SymbolSet>& row) { return std::string(row.param.name); });

TEST(CgramFontDots, RowsUseOnlyTheFiveColumns) {
    for (const FontGlyph& glyph : CgramFont()) {
        SCOPED_TRACE(CodePoint(glyph.character));
        for (std::size_t row = 0; row < glyph.rows.size(); ++row) {
            EXPECT_EQ(glyph.rows[row] & ~0x1FU, 0U) << "row " << row;
        }
    }
}

TEST(CgramFontDots, EveryGlyphLightsADotAndNoTwoAreAlike) {
    const auto font = CgramFont();
    for (std::size_t i = 0; i < font.size(); ++i) {
        SCOPED_TRACE(CodePoint(font[i].character));
        EXPECT_NE(font[i].rows, GlyphRows{});
        for (std::size_t j = i + 1; j < font.size(); ++j) {
            EXPECT_NE(font[i].rows, font[j].rows)
                << "same dots as " << CodePoint(font[j].character);
        }
    }
}

TEST(CgramFontDots, OnlyDescendersUseTheCursorRow) {
    for (const FontGlyph& glyph : CgramFont()) {
        SCOPED_TRACE(CodePoint(glyph.character));
        const bool descends = kCursorRowUsers.find(glyph.character) != std::u32string_view::npos;
        EXPECT_EQ(glyph.rows[7] != 0, descends) << Drawing(glyph.rows);
    }
}

TEST(CgramFontLetters, CapitalsFillTheSevenRows) {
    ASSERT_EQ(kCapitals.size(), 33U);
    for (const char32_t c : kCapitals) {
        SCOPED_TRACE(CodePoint(c));
        const FontGlyph* glyph = FindFontGlyph(c);
        ASSERT_NE(glyph, nullptr);
        EXPECT_NE(glyph->rows[0], 0) << Drawing(glyph->rows);
        EXPECT_NE(glyph->rows[6], 0) << Drawing(glyph->rows);
    }
}

TEST(CgramFontLetters, SmallLettersStandOnTheXHeight) {
    ASSERT_EQ(kSmallLetters.size(), 33U);
    for (const char32_t c : kSmallLetters) {
        SCOPED_TRACE(CodePoint(c));
        const FontGlyph* glyph = FindFontGlyph(c);
        ASSERT_NE(glyph, nullptr);
        EXPECT_NE(glyph->rows[2], 0) << Drawing(glyph->rows);
        EXPECT_NE(glyph->rows[6], 0) << Drawing(glyph->rows);
        const bool above = glyph->rows[0] != 0 || glyph->rows[1] != 0;
        EXPECT_EQ(above, kAscenders.find(c) != std::u32string_view::npos) << Drawing(glyph->rows);
    }
}

// A 2x2 square of lit dots is a stroke two dots thick.
TEST(CgramFontLetters, StrokesAreOneDotWide) {
    std::u32string letters(kCapitals);
    letters += kSmallLetters;
    for (const char32_t c : letters) {
        SCOPED_TRACE(CodePoint(c));
        const FontGlyph* glyph = FindFontGlyph(c);
        ASSERT_NE(glyph, nullptr);
        for (std::size_t row = 0; row + 1 < glyph->rows.size(); ++row) {
            for (int column = 0; column + 1 < 5; ++column) {
                EXPECT_FALSE(Lit(glyph->rows, row, column) && Lit(glyph->rows, row, column + 1) &&
                             Lit(glyph->rows, row + 1, column) &&
                             Lit(glyph->rows, row + 1, column + 1))
                    << "row " << row << ", column " << column << "\n"
                    << Drawing(glyph->rows);
            }
        }
    }
}

// Glyphs drawn out by hand, above all those easily mistaken for one another.
struct DrawnGlyph {
    const char* name;
    char32_t character;
    std::array<const char*, 8> rows;
};

void PrintTo(const DrawnGlyph& drawn, std::ostream* out) {
    *out << drawn.name;
}

class CgramFontDrawn : public testing::TestWithParam<DrawnGlyph> {};

TEST_P(CgramFontDrawn, MatchesTheDrawing) {
    const DrawnGlyph& drawn = GetParam();
    std::string expected;
    for (const char* row : drawn.rows) {
        expected += row;
        expected += '\n';
    }
    const FontGlyph* glyph = FindFontGlyph(drawn.character);
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(Drawing(glyph->rows), expected);
}

INSTANTIATE_TEST_SUITE_P(
    CgramFontLetters, CgramFontDrawn,
    testing::Values(
        DrawnGlyph{
            "Be", U'Б', {"#####", "#....", "#....", "####.", "#...#", "#...#", "####.", "....."}},
        DrawnGlyph{"SoftSign",
                   U'Ь',
                   {"#....", "#....", "#....", "####.", "#...#", "#...#", "####.", "....."}},
        DrawnGlyph{"HardSign",
                   U'Ъ',
                   {"##...", ".#...", ".#...", ".###.", ".#..#", ".#..#", ".###.", "....."}},
        DrawnGlyph{
            "Yeru", U'Ы', {"#...#", "#...#", "#...#", "##..#", "#.#.#", "#.#.#", "##..#", "....."}},
        DrawnGlyph{
            "I", U'И', {"#...#", "#...#", "#..##", "#.#.#", "##..#", "#...#", "#...#", "....."}},
        DrawnGlyph{"ShortI",
                   U'Й',
                   {".###.", ".....", "#...#", "#..##", "#.#.#", "##..#", "#...#", "....."}},
        DrawnGlyph{"SmallShortI",
                   U'й',
                   {".#.#.", "..#..", "#...#", "#..##", "#.#.#", "##..#", "#...#", "....."}},
        DrawnGlyph{
            "Sha", U'Ш', {"#.#.#", "#.#.#", "#.#.#", "#.#.#", "#.#.#", "#.#.#", "#####", "....."}},
        DrawnGlyph{"Shcha",
                   U'Щ',
                   {"#.#.#", "#.#.#", "#.#.#", "#.#.#", "#.#.#", "#.#.#", "#####", "....#"}},
        DrawnGlyph{
            "De", U'Д', {".####", ".#..#", ".#..#", ".#..#", ".#..#", ".#..#", "#####", "#...#"}},
        DrawnGlyph{"SmallDe",
                   U'д',
                   {".....", ".....", ".####", ".#..#", ".#..#", ".#..#", "#####", "#...#"}},
        DrawnGlyph{
            "Yo", U'Ё', {".#.#.", ".....", "#####", "#....", "####.", "#....", "#####", "....."}},
        DrawnGlyph{"SmallYo",
                   U'ё',
                   {".#.#.", ".....", ".###.", "#...#", "#####", "#....", ".###.", "....."}},
        DrawnGlyph{
            "Ze", U'З', {"####.", "....#", "....#", ".###.", "....#", "....#", "####.", "....."}},
        DrawnGlyph{
            "E", U'Э', {".###.", "#...#", "....#", "..###", "....#", "#...#", ".###.", "....."}},
        DrawnGlyph{
            "Ya", U'я', {".....", ".....", ".####", "#...#", ".####", ".#..#", "#...#", "....."}}),
    [](const testing::TestParamInfo<DrawnGlyph>& row) { return std::string(row.param.name); });

INSTANTIATE_TEST_SUITE_P(
    CgramFontSymbols, CgramFontDrawn,
    testing::Values(
        DrawnGlyph{"Degree",
                   U'°',
                   {".##..", "#..#.", "#..#.", ".##..", ".....", ".....", ".....", "....."}},
        DrawnGlyph{"Numero",
                   U'№',
                   {"..###", "..#.#", "..###", "#..#.", "##.#.", "#.##.", "#..#.", "....."}},
        DrawnGlyph{"OneHalf",
                   U'½',
                   {".#...", "##...", ".#...", "..##.", "....#", "...#.", "..###", "....."}},
        DrawnGlyph{"Ruble",
                   U'₽',
                   {".###.", ".#..#", ".#..#", "####.", ".#...", "###..", ".#...", "....."}},
        DrawnGlyph{"FullBlock",
                   U'█',
                   {"#####", "#####", "#####", "#####", "#####", "#####", "#####", "#####"}},
        DrawnGlyph{"Bell",
                   U'\U0001F514',
                   {"..#..", ".###.", ".###.", ".###.", "#####", ".....", "..#..", "....."}}),
    [](const testing::TestParamInfo<DrawnGlyph>& row) { return std::string(row.param.name); });

TEST(CgramFontFind, FindsEachGlyphOfTheFont) {
    for (const FontGlyph& glyph : CgramFont()) {
        SCOPED_TRACE(CodePoint(glyph.character));
        EXPECT_EQ(FindFontGlyph(glyph.character), &glyph);
    }
}

struct Absent {
    const char* name;
    char32_t character;
};

void PrintTo(const Absent& absent, std::ostream* out) {
    *out << absent.name;
}

class CgramFontAbsent : public testing::TestWithParam<Absent> {};

TEST_P(CgramFontAbsent, FindsNothing) {
    EXPECT_EQ(FindFontGlyph(GetParam().character), nullptr);
}

// The controller's own characters, the ends of Unicode, and neighbours of glyphs in the font.
INSTANTIATE_TEST_SUITE_P(
    CgramFont, CgramFontAbsent,
    testing::Values(Absent{"LatinA", U'A'}, Absent{"Nul", U'\0'}, Absent{"Last", U'\U0010FFFF'},
                    Absent{"Digit", U'7'}, Absent{"BeforeFirst", U'['},
                    Absent{"AfterLast", U'\U0001F515'}, Absent{"YeWithGrave", U'\u0400'},
                    Absent{"SmallYeWithGrave", U'\u0450'}, Absent{"SmallDje", U'\u0452'},
                    Absent{"LatinSmallE", U'e'}, Absent{"Replacement", U'\uFFFD'}),
    [](const testing::TestParamInfo<Absent>& row) { return std::string(row.param.name); });

} // namespace
} // namespace displaycodes
