#include "lcd/CgramFont.h"

#include <gtest/gtest.h>

#include <algorithm>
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
// The letters of Western European texts that the A00 ROM lacks.
constexpr std::u32string_view kLatinCapitals = U"ÄÖÜÅÆØÑÇÉÈÊËÀÂÎÏÔÛÙŒŸ";
constexpr std::u32string_view kLatinSmallLetters = U"éèêëàâçîïôûùåæøœÿ";
// Capitals with a mark above them: drawn shorter, under the mark.
constexpr std::u32string_view kMarkedCapitals = U"ЁЙÄÖÜÅÑÉÈÊËÀÂÎÏÔÛÙŸ";
// Small letters with a mark or a stroke above the x-height.
constexpr std::u32string_view kAscenders = U"бёйфéèêëàâîïôûùåÿ";
// Glyphs that reach into the cursor line: the descenders, the cedilla of ç, and the block
// that fills the cell.
constexpr std::u32string_view kCursorRowUsers = U"ДЦЩдцщç█";
// The same letter in two alphabets, drawn alike.
constexpr std::array<std::array<char32_t, 2>, 2> kTwins{{{U'Ё', U'Ë'}, {U'ё', U'ë'}}};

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
                                          U"§✓♥▲▼◀▶█\U0001F50B\U0001F514"},
                    SymbolSet{"LatinCapitals", kLatinCapitals},
                    SymbolSet{"LatinSmallLetters", kLatinSmallLetters}),
    [](const testing::TestParamInfo<SymbolSet>& row) { return std::string(row.param.name); });

TEST(CgramFontDots, RowsUseOnlyTheFiveColumns) {
    for (const FontGlyph& glyph : CgramFont()) {
        SCOPED_TRACE(CodePoint(glyph.character));
        for (std::size_t row = 0; row < glyph.rows.size(); ++row) {
            EXPECT_EQ(glyph.rows[row] & ~0x1FU, 0U) << "row " << row;
        }
    }
}

bool Twins(char32_t a, char32_t b) {
    return std::any_of(kTwins.begin(), kTwins.end(), [&](const std::array<char32_t, 2>& twin) {
        return (twin[0] == a && twin[1] == b) || (twin[0] == b && twin[1] == a);
    });
}

TEST(CgramFontDots, EveryGlyphLightsADotAndNoTwoAreAlike) {
    const auto font = CgramFont();
    for (std::size_t i = 0; i < font.size(); ++i) {
        SCOPED_TRACE(CodePoint(font[i].character));
        EXPECT_NE(font[i].rows, GlyphRows{});
        for (std::size_t j = i + 1; j < font.size(); ++j) {
            if (Twins(font[i].character, font[j].character)) {
                EXPECT_EQ(font[i].rows, font[j].rows)
                    << "drawn unlike " << CodePoint(font[j].character);
            } else {
                EXPECT_NE(font[i].rows, font[j].rows)
                    << "same dots as " << CodePoint(font[j].character);
            }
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
    std::u32string capitals(kCapitals);
    for (const char32_t c : kLatinCapitals) {
        if (kMarkedCapitals.find(c) == std::u32string_view::npos) {
            capitals += c;
        }
    }
    for (const char32_t c : capitals) {
        SCOPED_TRACE(CodePoint(c));
        const FontGlyph* glyph = FindFontGlyph(c);
        ASSERT_NE(glyph, nullptr);
        EXPECT_NE(glyph->rows[0], 0) << Drawing(glyph->rows);
        EXPECT_NE(glyph->rows[6], 0) << Drawing(glyph->rows);
    }
}

// The mark in row 0, the letter five rows high in rows 2..6, the cursor line free; no dot of a
// mark stands on a dot under it, which would join the mark to the letter.
TEST(CgramFontLetters, CapitalsWithMarksKeepThemApart) {
    for (const char32_t c : kMarkedCapitals) {
        SCOPED_TRACE(CodePoint(c));
        const FontGlyph* glyph = FindFontGlyph(c);
        ASSERT_NE(glyph, nullptr);
        const GlyphRows& rows = glyph->rows;
        EXPECT_NE(rows[0], 0) << Drawing(rows);
        for (std::size_t row = 2; row <= 6; ++row) {
            EXPECT_NE(rows[row], 0) << "row " << row << "\n" << Drawing(rows);
        }
        EXPECT_EQ(rows[7], 0) << Drawing(rows);
        EXPECT_EQ(rows[0] & rows[1], 0) << Drawing(rows);
        EXPECT_EQ(rows[1] & rows[2], 0) << Drawing(rows);
    }
}

TEST(CgramFontLetters, SmallLettersStandOnTheXHeight) {
    ASSERT_EQ(kSmallLetters.size(), 33U);
    std::u32string letters(kSmallLetters);
    letters += kLatinSmallLetters;
    for (const char32_t c : letters) {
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
    letters += kLatinCapitals;
    letters += kLatinSmallLetters;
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

// The Latin letters whose marks are easily taken for one another, or for the letter's own dots.
INSTANTIATE_TEST_SUITE_P(
    CgramFontLatinLetters, CgramFontDrawn,
    testing::Values(
        DrawnGlyph{"EAcute",
                   U'É',
                   {"...#.", ".....", "#####", "#....", "####.", "#....", "#####", "....."}},
        DrawnGlyph{"EGrave",
                   U'È',
                   {".#...", ".....", "#####", "#....", "####.", "#....", "#####", "....."}},
        DrawnGlyph{"ECircumflex",
                   U'Ê',
                   {".###.", ".....", "#####", "#....", "####.", "#....", "#####", "....."}},
        DrawnGlyph{"ARing",
                   U'Å',
                   {"..#..", ".#.#.", "..#..", ".#.#.", "#...#", "#####", "#...#", "....."}},
        DrawnGlyph{"NTilde",
                   U'Ñ',
                   {".##.#", ".....", "#...#", "##..#", "#.#.#", "#..##", "#...#", "....."}},
        DrawnGlyph{"OCircumflex",
                   U'Ô',
                   {".###.", ".....", ".###.", "#...#", "#...#", "#...#", ".###.", "....."}},
        DrawnGlyph{"CCedilla",
                   U'Ç',
                   {".###.", "#...#", "#....", "#....", "#...#", ".###.", "..#..", "....."}},
        DrawnGlyph{"OStroke",
                   U'Ø',
                   {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###.", "....."}},
        DrawnGlyph{
            "AE", U'Æ', {".####", "#.#..", "#.#..", "#####", "#.#..", "#.#..", "#.###", "....."}},
        DrawnGlyph{
            "OE", U'Œ', {".####", "#.#..", "#.#..", "#.###", "#.#..", "#.#..", ".####", "....."}},
        DrawnGlyph{"SmallEAcute",
                   U'é',
                   {"...#.", "..#..", ".###.", "#...#", "#####", "#....", ".###.", "....."}},
        DrawnGlyph{"SmallOCircumflex",
                   U'ô',
                   {"..#..", ".#.#.", ".###.", "#...#", "#...#", "#...#", ".###.", "....."}},
        DrawnGlyph{"SmallACircumflex",
                   U'â',
                   {"..#..", ".#.#.", ".###.", "....#", ".####", "#...#", ".####", "....."}},
        DrawnGlyph{"SmallARing",
                   U'å',
                   {".###.", ".#.#.", ".###.", "....#", ".####", "#...#", ".####", "....."}},
        DrawnGlyph{"SmallIDiaeresis",
                   U'ï',
                   {".#.#.", ".....", ".##..", "..#..", "..#..", "..#..", ".###.", "....."}},
        DrawnGlyph{"SmallCCedilla",
                   U'ç',
                   {".....", ".....", ".###.", "#....", "#....", "#...#", ".###.", "..#.."}},
        DrawnGlyph{"SmallAE",
                   U'æ',
                   {".....", ".....", "##.#.", "..#.#", ".####", "#.#..", ".####", "....."}},
        DrawnGlyph{"SmallOE",
                   U'œ',
                   {".....", ".....", ".#.#.", "#.#.#", "#.###", "#.#..", ".#.##", "....."}},
        DrawnGlyph{"SmallOStroke",
                   U'ø',
                   {".....", ".....", ".###.", "#..##", "#.#.#", "##..#", ".###.", "....."}}),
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
                    Absent{"LatinSmallE", U'e'}, Absent{"AWithAcute", U'\u00C1'},
                    Absent{"SmallYWithAcute", U'\u00FD'}, Absent{"Replacement", U'\uFFFD'}),
    [](const testing::TestParamInfo<Absent>& row) { return std::string(row.param.name); });

} // namespace
} // namespace displaycodes
