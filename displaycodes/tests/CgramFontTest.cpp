#include "lcd/CgramFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// The whole font drawn out, '#' a lit dot: a band of glyphs under a line of their characters,
// each glyph five dots wide and eight rows high, the bands in any order. The font must draw
// every glyph as the sheet does, and the sheet draw every glyph of the font.
constexpr std::size_t kSheetLine = __LINE__ + 1; // the sheet's line 0, which is empty
constexpr std::u32string_view kSheet = UR"(
À     Â     Ä     Å     Æ     Ç     È     É     Ê     Ë     Î
.#... .###. .#.#. ..#.. .#### .###. .#... ...#. .###. .#.#. .###.
..... ..... ..... .#.#. #.#.. #...# ..... ..... ..... ..... .....
.###. .###. .###. ..#.. #.#.. #.... ##### ##### ##### ##### .###.
#...# #...# #...# .#.#. ##### #.... #.... #.... #.... #.... ..#..
##### ##### ##### #...# #.#.. #...# ####. ####. ####. ####. ..#..
#...# #...# #...# ##### #.#.. .###. #.... #.... #.... #.... ..#..
#...# #...# #...# #...# #.### ..#.. ##### ##### ##### ##### .###.
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....

Ï     Ñ     Ô     Ö     Ø     Ù     Û     Ü     Œ     Ÿ
.#.#. .##.# .###. .#.#. .###. .#... .###. .#.#. .#### .#.#.
..... ..... ..... ..... #...# ..... ..... ..... #.#.. .....
.###. #...# .###. .###. #..## #...# #...# #...# #.#.. #...#
..#.. ##..# #...# #...# #.#.# #...# #...# #...# #.### #...#
..#.. #.#.# #...# #...# ##..# #...# #...# #...# #.#.. .#.#.
..#.. #..## #...# #...# #...# #...# #...# #...# #.#.. ..#..
.###. #...# .###. .###. .###. .###. .###. .###. .#### ..#..
..... ..... ..... ..... ..... ..... ..... ..... ..... .....

à     â     å     æ     ç     è     é     ê     ë     î     ï
.#... ..#.. .###. ..... ..... .#... ...#. ..#.. .#.#. ..#.. .#.#.
..#.. .#.#. .#.#. ..... ..... ..#.. ..#.. .#.#. ..... .#.#. .....
.###. .###. .###. ##.#. .###. .###. .###. .###. .###. .##.. .##..
....# ....# ....# ..#.# #.... #...# #...# #...# #...# ..#.. ..#..
.#### .#### .#### .#### #.... ##### ##### ##### ##### ..#.. ..#..
#...# #...# #...# #.#.. #...# #.... #.... #.... #.... ..#.. ..#..
.#### .#### .#### .#### .###. .###. .###. .###. .###. .###. .###.
..... ..... ..... ..... ..#.. ..... ..... ..... ..... ..... .....

ô     ø     ù     û     ÿ     œ
..#.. ..... .#... ..#.. .#.#. .....
.#.#. ..... ..#.. .#.#. ..... .....
.###. .###. #...# #...# #...# .#.#.
#...# #..## #...# #...# #...# #.#.#
#...# #.#.# #...# #...# .#### #.###
#...# ##..# #..## #..## ....# #.#..
.###. .###. .##.# .##.# .###. .#.##
..... ..... ..... ..... ..... .....

А     Б     В     Г     Д     Е     Ё     Ж     З     И     Й
.###. ##### ####. ##### .#### ##### .#.#. #.#.# ####. #...# .###.
#...# #.... #...# #.... .#..# #.... ..... #.#.# ....# #...# .....
#...# #.... #...# #.... .#..# #.... ##### #.#.# ....# #..## #...#
#...# ####. ####. #.... .#..# ####. #.... .###. .###. #.#.# #..##
##### #...# #...# #.... .#..# #.... ####. #.#.# ....# ##..# #.#.#
#...# #...# #...# #.... .#..# #.... #.... #.#.# ....# #...# ##..#
#...# ####. ####. #.... ##### ##### ##### #.#.# ####. #...# #...#
..... ..... ..... ..... #...# ..... ..... ..... ..... ..... .....

К     Л     М     Н     О     П     Р     С     Т     У     Ф
#...# .#### #...# #...# .###. ##### ####. .###. ##### #...# ..#..
#..#. .#..# ##.## #...# #...# #...# #...# #...# ..#.. #...# .###.
#.#.. .#..# #.#.# #...# #...# #...# #...# #.... ..#.. #...# #.#.#
##... .#..# #.#.# ##### #...# #...# ####. #.... ..#.. .#### #.#.#
#.#.. .#..# #...# #...# #...# #...# #.... #.... ..#.. ....# #.#.#
#..#. .#..# #...# #...# #...# #...# #.... #...# ..#.. ....# .###.
#...# #...# #...# #...# .###. #...# #.... .###. ..#.. .###. ..#..
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....

Х     Ц     Ч     Ш     Щ     Ъ     Ы     Ь     Э     Ю     Я
#...# #..#. #...# #.#.# #.#.# ##... #...# #.... .###. #..#. .####
#...# #..#. #...# #.#.# #.#.# .#... #...# #.... #...# #.#.# #...#
.#.#. #..#. #...# #.#.# #.#.# .#... #...# #.... ....# #.#.# #...#
..#.. #..#. .#### #.#.# #.#.# .###. ##..# ####. ..### ###.# .####
.#.#. #..#. ....# #.#.# #.#.# .#..# #.#.# #...# ....# #.#.# ..#.#
#...# #..#. ....# #.#.# #.#.# .#..# #.#.# #...# #...# #.#.# .#..#
#...# ##### ....# ##### ##### .###. ##..# ####. .###. #..#. #...#
..... ....# ..... ..... ....# ..... ..... ..... ..... ..... .....

а     б     в     г     д     е     ё     ж     з     и     й
..... ..### ..... ..... ..... ..... .#.#. ..... ..... ..... .#.#.
..... .#... ..... ..... ..... ..... ..... ..... ..... ..... ..#..
.###. #.... ####. ##### .#### .###. .###. #.#.# ####. #...# #...#
....# ####. #...# #.... .#..# #...# #...# #.#.# ....# #..## #..##
.#### #...# ####. #.... .#..# ##### ##### .###. .###. #.#.# #.#.#
#...# #...# #...# #.... .#..# #.... #.... #.#.# ....# ##..# ##..#
.#### .###. ####. #.... ##### .###. .###. #.#.# ####. #...# #...#
..... ..... ..... ..... #...# ..... ..... ..... ..... ..... .....

к     л     м     н     о     п     р     с     т     у     ф
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..#..
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..#..
#..#. .#### #...# #...# .###. ##### ####. .###. ##### #...# .###.
#.#.. .#..# ##.## #...# #...# #...# #...# #.... ..#.. #...# #.#.#
##... .#..# #.#.# ##### #...# #...# ####. #.... ..#.. .#### #.#.#
#.#.. .#..# #...# #...# #...# #...# #.... #...# ..#.. ....# .###.
#..#. #...# #...# #...# .###. #...# #.... .###. ..#.. .###. ..#..
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....

х     ц     ч     ш     щ     ъ     ы     ь     э     ю     я
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
#...# #..#. #...# #.#.# #.#.# ##... #...# #.... .###. #..#. .####
.#.#. #..#. #...# #.#.# #.#.# .#... #...# #.... #...# #.#.# #...#
..#.. #..#. .#### #.#.# #.#.# .###. ##..# ####. ..### ###.# .####
.#.#. #..#. ....# #.#.# #.#.# .#..# #.#.# #...# #...# #.#.# .#..#
#...# ##### ....# ##### ##### .###. ##..# ####. .###. #..#. #...#
..... ....# ..... ..... ....# ..... ..... ..... ..... ..... .....

\     {     |     }     ~     §     «     »     °     ±     ²     ³
..... ..##. ..#.. .##.. ..... .###. ..... ..... .##.. ..#.. .##.. .##..
#.... .#... ..#.. ...#. ..... #.... ..#.# #.#.. #..#. ..#.. ...#. ...#.
.#... .#... ..#.. ...#. .#... ###.. .#.#. .#.#. #..#. ##### ..#.. ..#..
..#.. #.... ..#.. ....# #.#.# #..#. #.#.. ..#.# .##.. ..#.. .#... ...#.
...#. .#... ..#.. ...#. ...#. .###. .#.#. .#.#. ..... ..#.. .###. .##..
....# .#... ..#.. ...#. ..... ....# ..#.# #.#.. ..... ..... ..... .....
..... ..##. ..#.. .##.. ..... .###. ..... ..... ..... ##### ..... .....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....

¼     ½     µ     ×     ÷     Ω     €     ₽     ℃     №
.#... .#... ..... ..... ..... .###. ..### .###. #.... ..###
##... ##... ..... #...# ..#.. #...# .#... .#..# ..### ..#.#
.#... .#... #...# .#.#. ..... #...# ####. .#..# .#... ..###
..... ..##. #...# ..#.. ##### #...# .#... ####. .#... #..#.
..#.# ....# #..## .#.#. ..... .#.#. ####. .#... .#... ##.#.
..### ...#. ###.# #...# ..#.. .#.#. .#... ###.. .#... #.##.
....# ..### #.... ..... ..... ##.## ..### .#... ..### #..#.
..... ..... ..... ..... ..... ..... ..... ..... ..... .....

←     →     ↑     ↓     √     ∞     ≠     ≤     ≥
..... ..... ..#.. ..#.. ...## ..... ..... ...#. .#...
..#.. ..#.. .###. ..#.. ...#. ..... ...#. ..#.. ..#..
.#... ...#. #.#.# ..#.. ...#. .#.#. ##### .#... ...#.
##### ##### ..#.. ..#.. ...#. #.#.# ..#.. ..#.. ..#..
.#... ...#. ..#.. #.#.# #..#. #.#.# ##### ...#. .#...
..#.. ..#.. ..#.. .###. .#.#. .#.#. .#... ..... .....
..... ..... ..#.. ..#.. ..#.. ..... ..... .###. .###.
..... ..... ..... ..... ..... ..... ..... ..... .....

█     ▲     ▶     ▼     ◀     ♥     ✓     🔋     🔔
##### ..... ..... ..... ..... ..... ..... .###. ..#..
##### ..... .#... ..... ...#. .#.#. ....# ##### .###.
##### ..#.. .##.. ##### ..##. ##### ....# #...# .###.
##### .###. .###. .###. .###. ##### ...#. #...# .###.
##### ##### .##.. ..#.. ..##. .###. #.#.. ##### #####
##### ..... .#... ..... ...#. ..#.. .#... ##### .....
##### ..... ..... ..... ..... ..... ..... ##### ..#..
##### ..... ..... ..... ..... ..... ..... ..... .....
)";

struct SheetGlyph {
    char32_t character;
    std::string drawing; // as Drawing gives it
    std::size_t line;    // of this file, where the character stands
};

std::vector<std::u32string_view> SplitOn(std::u32string_view text, char32_t separator) {
    std::vector<std::u32string_view> parts;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(separator), text.size());
        if (end != 0) {
            parts.push_back(text.substr(0, end));
        }
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return parts;
}

// The sheet's glyphs band by band; a band out of form fails the test that reads it.
std::vector<SheetGlyph> ReadSheet(std::u32string_view sheet) {
    std::vector<std::pair<std::size_t, std::u32string_view>> lines;
    std::size_t number = 0;
    for (std::size_t at = 0; at <= sheet.size(); ++number) {
        const std::size_t end = std::min(sheet.find(U'\n', at), sheet.size());
        if (end != at) {
            lines.emplace_back(kSheetLine + number, sheet.substr(at, end - at));
        }
        at = end + 1;
    }
    std::vector<SheetGlyph> glyphs;
    for (std::size_t band = 0; band < lines.size(); band += 9) {
        const auto [headLine, head] = lines[band];
        const std::vector<std::u32string_view> characters = SplitOn(head, U' ');
        const std::size_t first = glyphs.size();
        for (const std::u32string_view character : characters) {
            EXPECT_EQ(character.size(), 1U) << "line " << headLine << ": one character a glyph";
            glyphs.push_back(SheetGlyph{character[0], {}, headLine});
        }
        EXPECT_LE(band + 9, lines.size()) << "line " << headLine << ": eight rows a band";
        for (std::size_t row = band + 1; row < band + 9 && row < lines.size(); ++row) {
            const std::vector<std::u32string_view> dots = SplitOn(lines[row].second, U' ');
            EXPECT_EQ(dots.size(), characters.size()) << "line " << lines[row].first;
            for (std::size_t i = 0; i < dots.size() && first + i < glyphs.size(); ++i) {
                EXPECT_EQ(dots[i].size(), 5U) << "line " << lines[row].first;
                EXPECT_EQ(dots[i].find_first_not_of(U".#"), std::u32string_view::npos)
                    << "line " << lines[row].first;
                for (const char32_t dot : dots[i]) {
                    glyphs[first + i].drawing += dot == U'#' ? '#' : '.';
                }
                glyphs[first + i].drawing += '\n';
            }
        }
    }
    return glyphs;
}

TEST(CgramFontDrawn, IsTheSheetGlyphForGlyph) {
    const std::vector<SheetGlyph> sheet = ReadSheet(kSheet);
    std::map<char32_t, const SheetGlyph*> drawn;
    for (const SheetGlyph& glyph : sheet) {
        EXPECT_TRUE(drawn.emplace(glyph.character, &glyph).second)
            << CodePoint(glyph.character) << " drawn twice, again on line " << glyph.line;
    }
    std::set<char32_t> inFont;
    for (const FontGlyph& glyph : CgramFont()) {
        inFont.insert(glyph.character);
        const auto it = drawn.find(glyph.character);
        if (it == drawn.end()) {
            ADD_FAILURE() << CodePoint(glyph.character) << " is in the font, not in the sheet:\n"
                          << Drawing(glyph.rows);
            continue;
        }
        EXPECT_EQ(Drawing(glyph.rows), it->second->drawing)
            << CodePoint(glyph.character) << ", drawn on line " << it->second->line;
    }
    for (const SheetGlyph& glyph : sheet) {
        EXPECT_EQ(inFont.count(glyph.character), 1U)
            << CodePoint(glyph.character) << " is in the sheet (line " << glyph.line
            << "), not in the font";
    }
}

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
