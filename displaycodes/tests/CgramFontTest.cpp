/*
 * Checks the custom-character font against drawings, mark tables and the ROMs' own dots. Tests
 * walk the letter views or CgramFont(), fetch glyphs with FindFontGlyph and check rules about
 * their rows. For exact shapes, ReadSheet turns a drawn sheet into text of the form Drawing gives,
 * and BaseRows turns a drawn base back into rows, to which a kMarkRows entry adds its mark. kSheet
 * and kMarkRows together must account for each glyph of the font, with no glyph in both. CodeOf
 * and RomDots fetch a ROM's dots, and kRomComparisons says how they may differ from the font's.
 */
#include "lcd/CgramFont.h"

#include "lcd/LcdConvert.h"
#include "messages/Message.h"
#include "roms/Rom.h"
#include "roms/RomGlyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace displaycodes {
namespace {

// Every letter the font must hold, by script and case.
constexpr std::u32string_view kLatinCapitals = U"ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞ"
                                               U"ĀĂĄĆĈĊČĎĐĒĔĖĘĚĜĞĠĢĤĦĨĪĬĮİĲĴĶĹĻĽĿŁŃŅŇŊŌŎŐŒ"
                                               U"ŔŖŘŚŜŞŠŢŤŦŨŪŬŮŰŲŴŶŸŹŻŽȘȚ";
// ª, º and µ count as small letters here, so the tests of height, stroke width and likeness hold
// them to the same rules as a, o and u.
constexpr std::u32string_view kLatinSmallLetters = U"ªºµßàáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿ"
                                                   U"āăąćĉċčďđēĕėęěĝğġģĥħĩīĭįıĳĵķĸĺļľŀłńņňŋōŏőœ"
                                                   U"ŕŗřśŝşšţťŧũūŭůűųŵŷźżžșț";
// The marked vowels at the end stand five rows high under their tonos or diaeresis, so they must
// also be in kMarkedCapitals. Otherwise CapitalsFillTheSevenRows would judge them as full-height
// capitals.
constexpr std::u32string_view kGreekCapitals = U"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩΆΈΉΊΌΎΏΪΫ";
// Both forms of small sigma, ς and σ, are listed, and they must differ in their dots like two
// letters of one alphabet.
constexpr std::u32string_view kGreekSmallLetters = U"αβγδεζηθικλμνξοπρςστυφχψωάέήίόύώϊϋΐΰ";
// The tests use this view for its length alone. The letters themselves are repeated at the head of
// kCyrillicCapitals, which is the view that the drawing tests walk.
constexpr std::u32string_view kRussianCapitals = U"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
// As with the capitals, only the count of 33 is taken from here, and kCyrillicSmallLetters holds
// the same letters for the other tests.
constexpr std::u32string_view kRussianSmallLetters = U"абвгдеёжзийклмнопрстуфхцчшщъыьэюя";
// Ukrainian, Belarusian, Serbian, Macedonian and Kazakh beside the Russian letters.
constexpr std::u32string_view kCyrillicCapitals =
    U"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЀЂЃЄЅІЇЈЉЊЋЌЍЎЏҐҒҚҢҮҰҺӘӨ";
// Holds the small form of each capital above. A letter that rises above row 2 must also be in
// kAscenders, and one that reaches row 7 in kCursorRowUsers, or the tests of rows fail on it.
constexpr std::u32string_view kCyrillicSmallLetters =
    U"абвгдеёжзийклмнопрстуфхцчшщъыьэюяѐђѓєѕіїјљњћќѝўџґғқңүұһәө";
// Symbols stay out of Letters(), so the rules on height and one-dot strokes do not apply to them.
// The cursor-line rule does, because it walks the font itself.
constexpr std::u32string_view kTextSymbols = U"°№«»±←→↑↓€½¿¡©®";
// The two escapes at the end are the characters that kSheet draws last. █ is the one symbol that
// is also in kCursorRowUsers, since it lights all eight rows.
constexpr std::u32string_view kFirmwareSymbols =
    U"¼²³≤≥≠×÷√∞Ω₽℃\\{}~|§✓♥▲▼◀▶█\U0001F50B\U0001F514";

// Capitals with a mark above them: drawn shorter, under the mark.
constexpr std::u32string_view kMarkedCapitals =
    U"ÀÁÂÃÄÅÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜÝĀĂĆĈĊČĎĒĔĖĚĜĞĠĤĨĪĬİĴĹŃŇŌŎŐŔŘŚŜŠŤŨŪŬŮŰŴŶŸŹŻŽ"
    U"ΆΈΉΊΌΎΏΪΫЀЁЃЇЌЍЎЙ";
// Small letters with a mark, a dot or a stroke above the x-height.
constexpr std::u32string_view kAscenders =
    U"ªºßàáâãäåèéêëìíîïðñòóôõöùúûüýþÿāăćĉċčďđēĕėěĝğġģĥħĩīĭįĳĵķĺļľŀłńňōŏőŕřśŝšţťŧũūŭůűŵŷźżžț"
    U"βδζθλξάέήίόύώϊϋΐΰ"
    U"бфёйѐђѓіїјћќѝўґһ";
// Glyphs that reach into the cursor line: the descenders, the marks below, and the block
// that fills the cell.
constexpr std::u32string_view kCursorRowUsers = U"ÇĄĘĢĮĶĻŅŊŖŞŢŲȘȚçąęįķļņŋŗşţųșțĳþ"
                                                U"βγζηξρςφχψή"
                                                U"ДЦЩЂЏҚҢдцщђџқңүұ█";
// Glyphs with the same dots, each group named for why. Two letters of one script and case
// that five dots by eight cannot tell apart: Icelandic's eth and the D with stroke.
constexpr std::array<std::u32string_view, 1> kLookAlike{U"ÐĐ"};
// A capital under a mark stands five rows high, as small letters do, so where the short
// capital is the small letter's shape the two differ in case only: O, Z, and U as Greek υ.
// Ô and ō: the capital's circumflex and the small letter's macron are the same bar.
constexpr std::array<std::u32string_view, 5> kCaseAlike{U"Öö", U"Õõ", U"Żż", U"Ôō", U"Üϋ"};
// The same letter shape in two or three scripts (or a sign and a letter), drawn alike.
constexpr std::array<std::u32string_view, 33> kTwins{
    U"ËЁ", U"ëё", U"ÏΪЇ", U"ïї", U"ŸΫ", U"ÈЀ",  U"èѐ", U"ÁΆ", U"ÉΈ", U"ÍΊ", U"ÓΌ",
    U"ÝΎ", U"óό", U"ΑА",  U"ΒВ", U"ΕЕ", U"ΗН",  U"ΚК", U"ΜМ", U"ΟО", U"ΡР", U"ΤТ",
    U"ΧХ", U"ΓГ", U"ΠП",  U"ΦФ", U"ΘӨ", U"ĸκк", U"µμ", U"οо", U"ħћ", U"ΙІ", U"ΥҮ"};

// Gives at least four hex digits and more where needed: Ж becomes U+0416 and the bell U+1F514.
// Sixteen chars are ample, as even a full 32-bit value takes ten and the closing null. Failure
// messages use this because a terminal may not show the character, or may show two look-alikes the
// same.
std::string CodePoint(char32_t character) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "U+%04X", static_cast<unsigned>(character));
    return text.data();
}

// Bit 4 is the left column and bit 0 the right one, so a row of 0x11 is lit in columns 0 and 4.
// The column must be 0 to 4, since a larger one would make the shift count negative.
bool Lit(const GlyphRows& rows, std::size_t row, int column) {
    return ((rows[row] >> (4 - column)) & 1U) != 0;
}

// Each row gives five characters and a line break, so eight rows give 48 characters with row r
// starting at index 6 * r. ReadSheet builds its drawings in exactly this form and RowsOf divides
// by that 6, so a change here must be made in both.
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

// Compares single code points, so a letter written as a base and a combining mark would not be
// found as its composed form. An empty view contains nothing.
bool Contains(std::u32string_view letters, char32_t character) {
    return letters.find(character) != std::u32string_view::npos;
}

// Joins the Latin, Greek and Cyrillic views, capitals and small letters alike. The Russian views
// are left out because their letters already open the Cyrillic ones, and adding them would only
// test those twice.
std::u32string Letters() {
    std::u32string letters(kLatinCapitals);
    for (const std::u32string_view part : {kLatinSmallLetters, kGreekCapitals, kGreekSmallLetters,
                                           kCyrillicCapitals, kCyrillicSmallLetters}) {
        letters += part;
    }
    return letters;
}

// The views are turned into strings first because a string view has no + of its own. The
// full-height test walks the result and skips what kMarkedCapitals holds.
std::u32string Capitals() {
    return std::u32string(kLatinCapitals) + std::u32string(kGreekCapitals) +
           std::u32string(kCyrillicCapitals);
}

std::u32string SmallLetters() {
    return std::u32string(kLatinSmallLetters) + std::u32string(kGreekSmallLetters) +
           std::u32string(kCyrillicSmallLetters);
}

// The name becomes the end of a test's name, where GoogleTest takes only letters, digits and
// underscores and wants no repeats within an instantiation. The view points at a string literal,
// so a copy of the row stays valid for the whole run.
struct SymbolSet {
    const char* name;
    std::u32string_view characters;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing row would be printed as raw bytes. The same holds for the other
// PrintTo functions below.
void PrintTo(const SymbolSet& set, std::ostream* out) {
    *out << set.name;
}

class CgramFontSymbolSet : public testing::TestWithParam<SymbolSet> {};

// The null check is an ASSERT because the next line reads through the pointer. It ends the test at
// the first missing character, so later gaps in the same view show only after that one is filled.
TEST_P(CgramFontSymbolSet, HasEveryOne) {
    for (const char32_t c : GetParam().characters) {
        SCOPED_TRACE(CodePoint(c));
        const FontGlyph* glyph = FindFontGlyph(c);
        ASSERT_NE(glyph, nullptr);
        // A search that stops at a neighbouring entry would still return a pointer, so the
        // character it found is compared as well.
        EXPECT_EQ(glyph->character, c);
    }
}

INSTANTIATE_TEST_SUITE_P(CgramFont, CgramFontSymbolSet,
                         testing::Values(SymbolSet{"Texts", kTextSymbols},
                                         SymbolSet{"Firmware", kFirmwareSymbols},
                                         SymbolSet{"LatinCapitals", kLatinCapitals},
                                         SymbolSet{"LatinSmallLetters", kLatinSmallLetters},
                                         SymbolSet{"GreekCapitals", kGreekCapitals},
                                         SymbolSet{"GreekSmallLetters", kGreekSmallLetters},
                                         SymbolSet{"CyrillicCapitals", kCyrillicCapitals},
                                         SymbolSet{"CyrillicSmallLetters", kCyrillicSmallLetters}),
                         [](const testing::TestParamInfo<SymbolSet>& row) {
                             return std::string(row.param.name);
                         });

TEST(CgramFontCoverage, HasEveryRussianLetter) {
    // Ё and ё lie outside the unbroken run of the Russian alphabet in Unicode, so they are put in
    // by hand. The loop adds U+0410 to U+044F, 64 letters, which makes 66 in all. Building them
    // from code points keeps this test independent of the letter views above.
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

// Whatever a ROM lacks of a letter, the font makes up: each one is written as a ROM code, a
// look-alike or a custom character, never with a warning.
struct RomLetters {
    const char* name;
    RomName rom;
    std::u32string_view letters;
};

void PrintTo(const RomLetters& row, std::ostream* out) {
    *out << row.name;
}

class CgramFontOnEveryRom : public testing::TestWithParam<RomLetters> {};

// Each letter is converted in a call of its own, so a warning or an unknown code can be laid to
// that letter and not to the others around it.
TEST_P(CgramFontOnEveryRom, WritesEachLetterWithoutAWarning) {
    LcdOptions options;
    options.rom = GetParam().rom;
    for (const char32_t c : GetParam().letters) {
        SCOPED_TRACE(CodePoint(c));
        const std::vector<Message> messages{
            Message{"m", std::u32string(1, c), SourcePlace{"f", 1, 5}, 1}};
        const LcdResult result = ConvertLcd(messages, options);
        // An ASSERT, because Codes(0) below asks for the first message and has to have one.
        ASSERT_EQ(result.MessageCount(), 1U);
        // The streamed text is evaluated only when the check fails. That is when warnings is not
        // empty, so front() is never called on an empty list.
        EXPECT_TRUE(result.warnings.empty()) << result.warnings.front().text;
        // One code, or a ROM's codes of its compatibility form (Ĳ as I and J).
        ASSERT_FALSE(result.Codes(0).empty());
        // A letter may give several codes, so all of them are searched for kUnknownCode and not
        // just the first.
        EXPECT_EQ(std::count(result.Codes(0).begin(), result.Codes(0).end(), kUnknownCode), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    CgramFont, CgramFontOnEveryRom,
    testing::Values(
        RomLetters{"LatinCapitalsOnCyrillic", RomName::Cyrillic, kLatinCapitals},
        RomLetters{"LatinSmallLettersOnCyrillic", RomName::Cyrillic, kLatinSmallLetters},
        RomLetters{"GreekCapitalsOnCyrillic", RomName::Cyrillic, kGreekCapitals},
        RomLetters{"GreekSmallLettersOnCyrillic", RomName::Cyrillic, kGreekSmallLetters},
        RomLetters{"CyrillicCapitalsOnCyrillic", RomName::Cyrillic, kCyrillicCapitals},
        RomLetters{"CyrillicSmallLettersOnCyrillic", RomName::Cyrillic, kCyrillicSmallLetters},
        RomLetters{"TextSymbolsOnCyrillic", RomName::Cyrillic, kTextSymbols},
        RomLetters{"FirmwareSymbolsOnCyrillic", RomName::Cyrillic, kFirmwareSymbols},
        RomLetters{"LatinCapitalsOnA00", RomName::A00, kLatinCapitals},
        RomLetters{"LatinSmallLettersOnA00", RomName::A00, kLatinSmallLetters},
        RomLetters{"GreekCapitalsOnA00", RomName::A00, kGreekCapitals},
        RomLetters{"GreekSmallLettersOnA00", RomName::A00, kGreekSmallLetters},
        RomLetters{"CyrillicCapitalsOnA00", RomName::A00, kCyrillicCapitals},
        RomLetters{"CyrillicSmallLettersOnA00", RomName::A00, kCyrillicSmallLetters},
        RomLetters{"TextSymbolsOnA00", RomName::A00, kTextSymbols},
        RomLetters{"FirmwareSymbolsOnA00", RomName::A00, kFirmwareSymbols},
        RomLetters{"LatinCapitalsOnA02", RomName::A02, kLatinCapitals},
        RomLetters{"LatinSmallLettersOnA02", RomName::A02, kLatinSmallLetters},
        RomLetters{"GreekCapitalsOnA02", RomName::A02, kGreekCapitals},
        RomLetters{"GreekSmallLettersOnA02", RomName::A02, kGreekSmallLetters},
        RomLetters{"CyrillicCapitalsOnA02", RomName::A02, kCyrillicCapitals},
        RomLetters{"CyrillicSmallLettersOnA02", RomName::A02, kCyrillicSmallLetters},
        RomLetters{"TextSymbolsOnA02", RomName::A02, kTextSymbols},
        RomLetters{"FirmwareSymbolsOnA02", RomName::A02, kFirmwareSymbols}),
    [](const testing::TestParamInfo<RomLetters>& row) { return std::string(row.param.name); });

// A row is a byte, but only bits 0 to 4 are columns of the cell. The mask ~0x1F keeps the bits
// above them, so a row of 0x1F passes and one of 0x20 fails. Drawing looks at the five columns
// alone and would not show such a stray bit.
TEST(CgramFontDots, RowsUseOnlyTheFiveColumns) {
    for (const FontGlyph& glyph : CgramFont()) {
        SCOPED_TRACE(CodePoint(glyph.character));
        for (std::size_t row = 0; row < glyph.rows.size(); ++row) {
            EXPECT_EQ(glyph.rows[row] & ~0x1FU, 0U) << "row " << row;
        }
    }
}

template <std::size_t N>
bool InOneGroup(const std::array<std::u32string_view, N>& groups, char32_t a, char32_t b) {
    // Both characters must be in the same group, not merely in the same list. In kCaseAlike Ö and
    // ö are a pair and Õ and õ another, so Ö with õ gives false and the two must be drawn
    // differently.
    return std::any_of(groups.begin(), groups.end(), [&](std::u32string_view group) {
        return Contains(group, a) && Contains(group, b);
    });
}

// Every pair of glyphs with the same dots is a named one, and every named pair is drawn alike.
TEST(CgramFontDots, EveryGlyphLightsADotAndOnlyNamedOnesAreAlike) {
    const auto font = CgramFont();
    for (std::size_t i = 0; i < font.size(); ++i) {
        SCOPED_TRACE(CodePoint(font[i].character));
        // GlyphRows{} has every row zero, so this rejects a glyph left blank.
        EXPECT_NE(font[i].rows, GlyphRows{});
        // Starting at i + 1 takes each pair once and never compares a glyph with itself, which
        // would always be alike.
        for (std::size_t j = i + 1; j < font.size(); ++j) {
            const char32_t a = font[i].character;
            const char32_t b = font[j].character;
            // The check runs both ways. Redrawing one letter of a named pair fails the equality,
            // and two unnamed glyphs that come to share their dots fail the inequality. A change
            // to one twin therefore has to be made to the whole group, or the group has to be
            // split.
            if (InOneGroup(kTwins, a, b) || InOneGroup(kLookAlike, a, b) ||
                InOneGroup(kCaseAlike, a, b)) {
                EXPECT_EQ(font[i].rows, font[j].rows) << "drawn unlike " << CodePoint(b);
            } else {
                EXPECT_NE(font[i].rows, font[j].rows) << "same dots as " << CodePoint(b);
            }
        }
    }
}

struct LetterSet {
    const char* name;
    std::u32string_view letters;
};

void PrintTo(const LetterSet& set, std::ostream* out) {
    *out << set.name;
}

class CgramFontOneScriptAndCase : public testing::TestWithParam<LetterSet> {};

// A reader tells the letters of one alphabet apart by their dots alone; Ð and Đ are the one
// pair that the cell's size leaves alike.
TEST_P(CgramFontOneScriptAndCase, NoTwoLettersShareTheirDots) {
    const std::u32string_view letters = GetParam().letters;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const FontGlyph* a = FindFontGlyph(letters[i]);
        ASSERT_NE(a, nullptr) << CodePoint(letters[i]);
        for (std::size_t j = i + 1; j < letters.size(); ++j) {
            const FontGlyph* b = FindFontGlyph(letters[j]);
            ASSERT_NE(b, nullptr) << CodePoint(letters[j]);
            if (!InOneGroup(kLookAlike, letters[i], letters[j])) {
                // One drawing is enough in the message, because a failure means that both letters
                // have the same dots.
                EXPECT_NE(a->rows, b->rows)
                    << CodePoint(letters[i]) << " and " << CodePoint(letters[j]) << "\n"
                    << Drawing(a->rows);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CgramFont, CgramFontOneScriptAndCase,
                         testing::Values(LetterSet{"LatinCapitals", kLatinCapitals},
                                         LetterSet{"LatinSmallLetters", kLatinSmallLetters},
                                         LetterSet{"GreekCapitals", kGreekCapitals},
                                         LetterSet{"GreekSmallLetters", kGreekSmallLetters},
                                         LetterSet{"CyrillicCapitals", kCyrillicCapitals},
                                         LetterSet{"CyrillicSmallLetters", kCyrillicSmallLetters}),
                         [](const testing::TestParamInfo<LetterSet>& row) {
                             return std::string(row.param.name);
                         });

// The equality checks both directions: a glyph with dots in row 7 must be listed, and a listed one
// must have some. Ç is listed for its cedilla, which lights 0x04 there. C has no such row, so
// adding a mark below a letter also means adding the letter to kCursorRowUsers.
TEST(CgramFontDots, OnlyDescendersUseTheCursorRow) {
    for (const FontGlyph& glyph : CgramFont()) {
        SCOPED_TRACE(CodePoint(glyph.character));
        const bool descends = Contains(kCursorRowUsers, glyph.character);
        EXPECT_EQ(glyph.rows[7] != 0, descends) << Drawing(glyph.rows);
    }
}

TEST(CgramFontLetters, CapitalsFillTheSevenRows) {
    // Guards the literal itself. Were Ё or Й typed as a base and a combining mark, the view would
    // hold more than 33 code points and the lookups would search for bare marks.
    ASSERT_EQ(kRussianCapitals.size(), 33U);
    for (const char32_t c : Capitals()) {
        // Marked capitals are held to their own rows in CapitalsWithMarksKeepThemApart. Capitals
        // with a mark below or a stroke, such as Ç, Ą and Ø, are not in that list and must have
        // full height.
        if (Contains(kMarkedCapitals, c)) {
            continue;
        }
        SCOPED_TRACE(CodePoint(c));
        const FontGlyph* glyph = FindFontGlyph(c);
        ASSERT_NE(glyph, nullptr);
        // Only the top and bottom of the seven rows are checked, which fixes the height. What lies
        // between is left to the sheets.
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
        // Row 1 is not required to be lit or empty. It is the gap under a flat mark, but the ring
        // of Ů needs it.
        for (std::size_t row = 2; row <= 6; ++row) {
            EXPECT_NE(rows[row], 0) << "row " << row << "\n" << Drawing(rows);
        }
        EXPECT_EQ(rows[7], 0) << Drawing(rows);
        // A shared bit in two neighbouring rows is a dot standing directly on another. Ů passes
        // with rows 0x04, 0x0A and 0x15: 0x04 & 0x0A is 0, and 0x0A & 0x15 is 0 too. Dots that
        // touch only at a corner are allowed.
        EXPECT_EQ(rows[0] & rows[1], 0) << Drawing(rows);
        EXPECT_EQ(rows[1] & rows[2], 0) << Drawing(rows);
    }
}

TEST(CgramFontLetters, SmallLettersStandOnTheXHeight) {
    ASSERT_EQ(kRussianSmallLetters.size(), 33U);
    for (const char32_t c : SmallLetters()) {
        SCOPED_TRACE(CodePoint(c));
        const FontGlyph* glyph = FindFontGlyph(c);
        ASSERT_NE(glyph, nullptr);
        EXPECT_NE(glyph->rows[2], 0) << Drawing(glyph->rows);
        EXPECT_NE(glyph->rows[6], 0) << Drawing(glyph->rows);
        // Either row counts as above the x-height. ґ, for one, has row 0 empty and a single dot in
        // row 1, and still has to be in kAscenders. The comparison also fails for a listed letter
        // that has lost its mark or ascender.
        const bool above = glyph->rows[0] != 0 || glyph->rows[1] != 0;
        EXPECT_EQ(above, Contains(kAscenders, c)) << Drawing(glyph->rows);
    }
}

// A 2x2 square of lit dots is a stroke two dots thick.
TEST(CgramFontLetters, StrokesAreOneDotWide) {
    for (const char32_t c : Letters()) {
        SCOPED_TRACE(CodePoint(c));
        const FontGlyph* glyph = FindFontGlyph(c);
        ASSERT_NE(glyph, nullptr);
        // The bounds leave out the last row and column, since each square reaches one further.
        // That makes 7 by 4, or 28, overlapping squares a glyph. Adding 1 on the left instead of
        // subtracting on the right keeps the unsigned row count from wrapping.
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

// The glyphs drawn by hand, '#' a lit dot: a band of glyphs under a line of their characters,
// each glyph five dots wide and eight rows high, the bands in any order. The font must draw
// each as the sheet does; every other glyph of the font is a letter with a mark (kMarkRows).
constexpr std::size_t kSheetLine = __LINE__ + 1; // the sheet's line 0, which is empty
constexpr std::u32string_view kSheet = UR"(
Å     Æ     Ð     Þ     Ħ     Ĳ     Ľ     Ŀ     Ŋ     Œ     Ţ     Ŧ
..#.. .#### .###. #.... #...# #.### #..#. #.... #...# .#### ##### #####
.#.#. #.#.. .#..# ####. ##### #...# #..#. #.... ##..# #.#.. ..#.. ..#..
..#.. #.#.. .#..# #...# #...# #...# #.... #.... #.#.# #.#.. ..#.. ..#..
.#.#. ##### ###.# #...# ##### #...# #.... #..#. #..## #.### ..#.. .###.
#...# #.#.. .#..# ####. #...# #...# #.... #.... #...# #.#.. ..#.. ..#..
##### #.#.. .#..# #.... #...# #.#.# #.... #.... #...# #.#.. ..#.. ..#..
#...# #.### .###. #.... #...# #..#. ##### ##### #...# .#### ..#.. ..#..
..... ..... ..... ..... ..... ..... ..... ..... ..##. ..... ...#. .....

ª     µ     º     ß     æ     ð     þ     ď     đ     ģ     ĥ     ħ
.###. ..... .###. .##.. ..... #.#.. #.... ..#.# ....# ...#. #.#.. #....
....# ..... #...# #..#. ..... .#... #.... ..#.# ..### ..#.. #...# ###..
.#### #...# #...# #.#.. ##.#. #.#.. ####. .##.. .##.# .#### #.##. #.##.
#...# #...# #...# #..#. ..#.# ...#. #...# #.#.. #..## #...# ##..# ##..#
.#### #..## .###. #...# .#### .#### #...# #.#.. #...# .#### #...# #...#
..... ###.# ..... #...# #.#.. #...# ####. #.#.. #...# ....# #...# #...#
##### #.... ##### #.##. .#### .###. #.... .###. .#### .###. #...# #...#
..... ..... ..... ..... ..... ..... #.... ..... ..... ..... ..... .....

ı     ĳ     ĸ     ĺ     ľ     ŀ     ł     ŋ     œ     ť     ŧ     ů
..... #...# ..... .##.# .##.# .##.. .##.. ..... ..... .#..# .#... ..#..
..... ..... ..... ..#.. ..#.# ..#.. ..#.. ..... ..... .#..# .#... .#.#.
.##.. #...# #..#. ..#.. ..#.. ..#.. ..#.# #.##. .#.#. ###.. ###.. #.#.#
..#.. #...# #.#.. ..#.. ..#.. ..#.# ..##. ##..# #.#.# .#... .#... #...#
..#.. #...# ##... ..#.. ..#.. ..#.. .##.. #...# #.### .#... ###.. #...#
..#.. #...# #.#.. ..#.. ..#.. ..#.. #.#.. #...# #.#.. .#..# .#..# #..##
.###. #...# #..#. .###. .###. .###. .###. #...# .#.## ..##. ..##. .##.#
..... ...#. ..... ..... ..... ..... ..... ..##. ..... ..... ..... .....

Δ     Θ     Λ     Ξ     Σ     Ψ     Ω     ΐ     ΰ     α     β     γ
..#.. .###. ..#.. ##### ##### #.#.# .###. #.#.# #.#.# ..... .##.. .....
..#.. #...# ..#.. ..... #.... #.#.# #...# ..... ..... ..... #..#. .....
.#.#. #...# .#.#. ..... .#... #.#.# #...# .#... #...# .#..# #.#.. #...#
.#.#. ##### .#.#. .###. ..#.. .###. #...# .#... #...# #.#.# #..#. .#.#.
#...# #...# #...# ..... .#... ..#.. .#.#. .#... #...# #..#. #...# .#.#.
#...# #...# #...# ..... #.... ..#.. .#.#. .#... #...# #..#. ####. ..#..
##### .###. #...# ##### ##### ..#.. ##.## ..##. .###. .##.# #.... ..#..
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... #.... ..#..

δ     ε     ζ     η     θ     ι     λ     ξ     π     ρ     ς     σ
.###. ..... .#### ..... ..... ..... .#... .###. ..... ..... ..... .....
#.... ..... ...#. ..... .###. ..... ..#.. #.... ..... ..... ..... .....
.###. .###. ..#.. #.##. #...# .#... ..#.. .##.. ##### .###. .#### .####
#...# #.... .#... ##..# ##### .#... .#.#. #.... .#.#. #...# #.... #.#..
#...# .##.. #.... #...# #...# .#... .#.#. #.... .#.#. #...# #.... #..#.
#...# #...# .###. #...# #...# .#... #...# .###. .#.#. ####. .###. #...#
.###. .###. ....# #...# .###. ..##. #...# ....# #..## #.... ....# .###.
..... ..... ...#. ....# ..... ..... ..... ..##. ..... #.... ...#. .....

τ     υ     φ     χ     ψ     ω
..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... .....
##### #...# ..#.. #...# #.#.# .#.#.
..#.. #...# .###. .#.#. #.#.# #...#
..#.. #...# #.#.# ..#.. #.#.# #.#.#
..#.. #...# #.#.# ..#.. .###. #.#.#
...#. .###. .###. .#.#. ..#.. .#.#.
..... ..... ..#.. #...# ..#.. .....

Ђ     Є     Љ     Њ     Ћ     Џ     А     Б     В     Г     Д     Е
####. .###. ###.. #.#.. ####. #...# .###. ##### ####. ##### .#### #####
.#... #...# #.#.. #.#.. .#... #...# #...# #.... #...# #.... .#..# #....
.#... #.... #.#.. #.#.. .#... #...# #...# #.... #...# #.... .#..# #....
.###. ###.. #.##. ####. .###. #...# #...# ####. ####. #.... .#..# ####.
.#..# #.... #.#.# #.#.# .#..# #...# ##### #...# #...# #.... .#..# #....
.#..# #...# #.#.# #.#.# .#..# #...# #...# #...# #...# #.... .#..# #....
.#..# .###. #.##. #.##. .#..# ##### #...# ####. ####. #.... ##### #####
...#. ..... ..... ..... ..... ..#.. ..... ..... ..... ..... #...# .....

Ж     З     И     К     Л     М     Н     О     П     Р     С     Т
#.#.# ####. #...# #...# .#### #...# #...# .###. ##### ####. .###. #####
#.#.# ....# #...# #..#. .#..# ##.## #...# #...# #...# #...# #...# ..#..
#.#.# ....# #..## #.#.. .#..# #.#.# #...# #...# #...# #...# #.... ..#..
.###. .###. #.#.# ##... .#..# #.#.# ##### #...# #...# ####. #.... ..#..
#.#.# ....# ##..# #.#.. .#..# #...# #...# #...# #...# #.... #.... ..#..
#.#.# ....# #...# #..#. .#..# #...# #...# #...# #...# #.... #...# ..#..
#.#.# ####. #...# #...# #...# #...# #...# .###. #...# #.... .###. ..#..
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....

У     Ф     Х     Ц     Ч     Ш     Щ     Ъ     Ы     Ь     Э     Ю
#...# ..#.. #...# #..#. #...# #.#.# #.#.# ##... #...# #.... .###. #..#.
#...# .###. #...# #..#. #...# #.#.# #.#.# .#... #...# #.... #...# #.#.#
#...# #.#.# .#.#. #..#. #...# #.#.# #.#.# .#... #...# #.... ....# #.#.#
.#### #.#.# ..#.. #..#. .#### #.#.# #.#.# .###. ##..# ####. ..### ###.#
....# #.#.# .#.#. #..#. ....# #.#.# #.#.# .#..# #.#.# #...# ....# #.#.#
....# .###. #...# #..#. ....# #.#.# #.#.# .#..# #.#.# #...# #...# #.#.#
.###. ..#.. #...# ##### ....# ##### ##### .###. ##..# ####. .###. #..#.
..... ..... ..... ....# ..... ..... ....# ..... ..... ..... ..... .....

Я     Ґ     Ғ     Қ     Ң     Ұ     Һ     Ә     а     б     в     г
.#### ....# .#### #...# #...# #...# #.... .###. ..... ..### ..... .....
#...# ##### .#... #..#. #...# #...# #.... #...# ..... .#... ..... .....
#...# #.... .#... #.#.. #...# .#.#. ####. ....# .###. #.... ####. #####
.#### #.... ###.. ##... ##### ..#.. #...# ##### ....# ####. #...# #....
..#.# #.... .#... #.#.. #...# .###. #...# #...# .#### #...# ####. #....
.#..# #.... .#... #..#. #...# ..#.. #...# #...# #...# #...# #...# #....
#...# #.... .#... #...# #...# ..#.. #...# .###. .#### .###. ####. #....
..... ..... ..... ....# ....# ..... ..... ..... ..... ..... ..... .....

д     е     ж     з     и     к     л     м     н     о     п     р
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
.#### .###. #.#.# ####. #...# #..#. .#### #...# #...# .###. ##### ####.
.#..# #...# #.#.# ....# #..## #.#.. .#..# ##.## #...# #...# #...# #...#
.#..# ##### .###. .###. #.#.# ##... .#..# #.#.# ##### #...# #...# ####.
.#..# #.... #.#.# ....# ##..# #.#.. .#..# #...# #...# #...# #...# #....
##### .###. #.#.# ####. #...# #..#. #...# #...# #...# .###. #...# #....
#...# ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....

с     т     у     ф     х     ц     ч     ш     щ     ъ     ы     ь
..... ..... ..... ..#.. ..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ..#.. ..... ..... ..... ..... ..... ..... ..... .....
.###. ##### #...# .###. #...# #..#. #...# #.#.# #.#.# ##... #...# #....
#.... ..#.. #...# #.#.# .#.#. #..#. #...# #.#.# #.#.# .#... #...# #....
#.... ..#.. .#### #.#.# ..#.. #..#. .#### #.#.# #.#.# .###. ##..# ####.
#...# ..#.. ....# .###. .#.#. #..#. ....# #.#.# #.#.# .#..# #.#.# #...#
.###. ..#.. .###. ..#.. #...# ##### ....# ##### ##### .###. ##..# ####.
..... ..... ..... ..... ..... ....# ..... ..... ....# ..... ..... .....

э     ю     я     ђ     є     љ     њ     џ     ґ     ғ     қ     ң
..... ..... ..... .#... ..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ####. ..... ..... ..... ..... ....# ..... ..... .....
.###. #..#. .#### .#... .###. ###.. #.#.. #...# ##### .#### #..#. #...#
#...# #.#.# #...# .###. #...# #.#.. #.#.. #...# #.... .#... #.#.. #...#
..### ###.# .#### .#..# ###.. #.##. ####. #...# #.... ###.. ##... #####
#...# #.#.# .#..# .#..# #...# #.#.# #.#.# #...# #.... .#... #.#.. #...#
.###. #..#. #...# .#..# .###. #.##. #.##. ##### #.... .#... #..#. #...#
..... ..... ..... ...#. ..... ..... ..... ..#.. ..... ..... ...#. ....#

ү     ұ     ә     ө
..... ..... ..... .....
..... ..... ..... .....
#...# #...# .###. .###.
#...# #...# ....# #...#
.#.#. .#.#. ##### #####
..#.. ..#.. #...# #...#
..#.. .###. .###. .###.
..#.. ..#.. ..... .....

\     {     |     }     ~     ¡     §     ©     «     ®     °     ±
..... ..##. ..#.. .##.. ..... ..#.. .###. .###. ..... .###. .##.. ..#..
#.... .#... ..#.. ...#. ..... ..... #.... #...# ..#.# #...# #..#. ..#..
.#... .#... ..#.. ...#. .#... ..#.. ###.. #.### .#.#. ###.# #..#. #####
..#.. #.... ..#.. ....# #.#.# ..#.. #..#. #.#.# #.#.. #.#.# .##.. ..#..
...#. .#... ..#.. ...#. ...#. ..#.. .###. #.### .#.#. ###.# ..... ..#..
....# .#... ..#.. ...#. ..... ..#.. ....# #...# ..#.# #.#.# ..... .....
..... ..##. ..#.. .##.. ..... ..#.. .###. .###. ..... .###. ..... #####
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....

²     ³     »     ¼     ½     ¿     ×     ÷     €     ₽     ℃     №
.##.. .##.. ..... .#... .#... ..#.. ..... ..... ..### .###. #.... ..###
...#. ...#. #.#.. ##... ##... ..... #...# ..#.. .#... .#..# ..### ..#.#
..#.. ..#.. .#.#. .#... .#... ..#.. .#.#. ..... ####. .#..# .#... ..###
.#... ...#. ..#.# ..... ..##. .#... ..#.. ##### .#... ####. .#... #..#.
.###. .##.. .#.#. ..#.# ....# #.... .#.#. ..... ####. .#... .#... ##.#.
..... ..... #.#.. ..### ...#. #...# #...# ..#.. .#... ###.. .#... #.##.
..... ..... ..... ....# ..### .###. ..... ..... ..### .#... ..### #..#.
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....

←     ↑     →     ↓     √     ∞     ≠     ≤     ≥     █     ▲     ▶
..... ..#.. ..... ..#.. ...## ..... ..... ...#. .#... ##### ..... .....
..#.. .###. ..#.. ..#.. ...#. ..... ...#. ..#.. ..#.. ##### ..... .#...
.#... #.#.# ...#. ..#.. ...#. .#.#. ##### .#... ...#. ##### ..#.. .##..
##### ..#.. ##### ..#.. ...#. #.#.# ..#.. ..#.. ..#.. ##### .###. .###.
.#... ..#.. ...#. #.#.# #..#. #.#.# ##### ...#. .#... ##### ##### .##..
..#.. ..#.. ..#.. .###. .#.#. .#.#. .#... ..... ..... ##### ..... .#...
..... ..#.. ..... ..#.. ..#.. ..... ..... .###. .###. ##### ..... .....
..... ..... ..... ..... ..... ..... ..... ..... ..... ##### ..... .....

▼     ◀     ♥     ✓     🔋     🔔
..... ..... ..... ..... .###. ..#..
..... ...#. .#.#. ....# ##### .###.
##### ..##. ##### ....# #...# .###.
.###. .###. ##### ...#. #...# .###.
..#.. ..##. .###. #.#.. ##### #####
..... ...#. ..#.. .#... ##### .....
..... ..... ..... ..... ##### ..#..
..... ..... ..... ..... ..... .....
)";

// The capitals that a mark above stands on, five rows high.
constexpr std::size_t kShortCapitalLine = __LINE__ + 1;
constexpr std::u32string_view kShortCapitalSheet = UR"(
A     C     D     E     G     H     I     J     K     L     N     O
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
.###. .###. ###.. ##### .###. #...# .###. ..### #..#. #.... #...# .###.
#...# #...# #..#. #.... #.... #...# ..#.. ...#. #.#.. #.... ##..# #...#
##### #.... #...# ####. #.### ##### ..#.. ...#. ##... #.... #.#.# #...#
#...# #...# #..#. #.... #...# #...# ..#.. #..#. #.#.. #.... #..## #...#
#...# .###. ###.. ##### .#### #...# .###. .##.. #..#. ##### #...# .###.
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....

R     S     T     U     W     Y     Z     Г     И     У     Ω
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
####. .#### ##### #...# #...# #...# ##### ##### #...# #...# .###.
#...# #.... ..#.. #...# #...# #...# ...#. #.... #..## #...# #...#
####. .###. ..#.. #...# #.#.# .#.#. ..#.. #.... #.#.# .#### #...#
#..#. ....# ..#.. #...# #.#.# ..#.. .#... #.... ##..# ....# .#.#.
#...# ####. ..#.. .###. .#.#. ..#.. ##### #.... #...# .###. ##.##
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
)";

// The basic Latin letters as the ROMs draw them, which the font marks: g in rows 2..6, as y,
// and j without its dot.
constexpr std::size_t kBaseLine = __LINE__ + 1;
constexpr std::u32string_view kBaseSheet = UR"(
A     B     C     D     E     F     G     H     I     J     K     L     M
.###. ####. .###. ###.. ##### ##### .###. #...# .###. ..### #...# #.... #...#
#...# #...# #...# #..#. #.... #.... #...# #...# ..#.. ...#. #..#. #.... ##.##
#...# #...# #.... #...# #.... #.... #.... #...# ..#.. ...#. #.#.. #.... #.#.#
#...# ####. #.... #...# ####. ####. #.### ##### ..#.. ...#. ##... #.... #.#.#
##### #...# #.... #...# #.... #.... #...# #...# ..#.. ...#. #.#.. #.... #...#
#...# #...# #...# #..#. #.... #.... #...# #...# ..#.. #..#. #..#. #.... #...#
#...# ####. .###. ###.. ##### #.... .#### #...# .###. .##.. #...# ##### #...#
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....

N     O     P     Q     R     S     T     U     V     W     X     Y     Z
#...# .###. ####. .###. ####. .#### ##### #...# #...# #...# #...# #...# #####
#...# #...# #...# #...# #...# #.... ..#.. #...# #...# #...# #...# #...# ....#
##..# #...# #...# #...# #...# #.... ..#.. #...# #...# #...# .#.#. #...# ...#.
#.#.# #...# ####. #...# ####. .###. ..#.. #...# #...# #.#.# ..#.. .#.#. ..#..
#..## #...# #.... #.#.# #.#.. ....# ..#.. #...# #...# #.#.# .#.#. ..#.. .#...
#...# #...# #.... #..#. #..#. ....# ..#.. #...# .#.#. #.#.# #...# ..#.. #....
#...# .###. #.... .##.# #...# ####. ..#.. .###. ..#.. .#.#. #...# ..#.. #####
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....

a     b     c     d     e     f     g     h     i     j     k     l     m
..... #.... ..... ....# ..... ..##. ..... #.... ..#.. ...#. #.... .##.. .....
..... #.... ..... ....# ..... .#..# ..... #.... ..... ..... #.... ..#.. .....
.###. #.##. .###. .##.# .###. .#... .#### #.##. .##.. ..##. #..#. ..#.. ##.#.
....# ##..# #.... #..## #...# ###.. #...# ##..# ..#.. ...#. #.#.. ..#.. #.#.#
.#### #...# #.... #...# ##### .#... .#### #...# ..#.. ...#. ##... ..#.. #.#.#
#...# #...# #...# #...# #.... .#... ....# #...# ..#.. #..#. #.#.. ..#.. #...#
.#### ####. .###. .#### .###. .#... .###. #...# .###. .##.. #..#. .###. #...#
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....

n     o     p     q     r     s     t     u     v     w     x     y     z
..... ..... ..... ..... ..... ..... .#... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... .#... ..... ..... ..... ..... ..... .....
#.##. .###. ####. .##.# #.##. .###. ###.. #...# #...# #...# #...# #...# #####
##..# #...# #...# #..## ##..# #.... .#... #...# #...# #.#.# .#.#. #...# ...#.
#...# #...# ####. .#### #.... .###. .#... #...# #...# #.#.# ..#.. .#### ..#..
#...# #...# #.... ....# #.... ....# .#..# #..## .#.#. #.#.# .#.#. ....# .#...
#...# .###. #.... ....# #.... ####. ..##. .##.# ..#.. .#.#. #...# .###. #####
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....

ȷ
.....
.....
..##.
...#.
...#.
#..#.
.##..
.....
)";

// Letters with marks drawn whole, each mark's rule on a capital and on a small letter: what
// kMarkRows makes of a base and a mark must look like this.
constexpr std::size_t kMarkedLine = __LINE__ + 1;
constexpr std::u32string_view kMarkedSheet = UR"(
À     Â     Ä     È     É     Ê     Ë     Î     Ï     Ñ     Ô     Ö
.#... .###. .#.#. .#... ...#. .###. .#.#. .###. .#.#. .##.# .###. .#.#.
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
.###. .###. .###. ##### ##### ##### ##### .###. .###. #...# .###. .###.
#...# #...# #...# #.... #.... #.... #.... ..#.. ..#.. ##..# #...# #...#
##### ##### ##### ####. ####. ####. ####. ..#.. ..#.. #.#.# #...# #...#
#...# #...# #...# #.... #.... #.... #.... ..#.. ..#.. #..## #...# #...#
#...# #...# #...# ##### ##### ##### ##### .###. .###. #...# .###. .###.
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....

Ù     Û     Ü     Ÿ     Ç     Ø     Ё     Й     à     â     å     è
.#... .###. .#.#. .#.#. .###. .###. .#.#. #...# .#... ..#.. .###. .#...
..... ..... ..... ..... #...# #...# ..... ..... ..#.. .#.#. .#.#. ..#..
#...# #...# #...# #...# #.... #..## ##### #...# .###. .###. .###. .###.
#...# #...# #...# #...# #.... #.#.# #.... #..## ....# ....# ....# #...#
#...# #...# #...# .#.#. #.... ##..# ####. #.#.# .#### .#### .#### #####
#...# #...# #...# ..#.. #...# #...# #.... ##..# #...# #...# #...# #....
.###. .###. .###. ..#.. .###. .###. ##### #...# .#### .#### .#### .###.
..... ..... ..... ..... ..#.. ..... ..... ..... ..... ..... ..... .....

é     ê     ë     î     ï     ô     ù     û     ÿ     ç     ø     ё
...#. ..#.. .#.#. ..#.. .#.#. ..#.. .#... ..#.. .#.#. ..... ..... .#.#.
..#.. .#.#. ..... .#.#. ..... .#.#. ..#.. .#.#. ..... ..... ..... .....
.###. .###. .###. .##.. .##.. .###. #...# #...# #...# .###. .###. .###.
#...# #...# #...# ..#.. ..#.. #...# #...# #...# #...# #.... #..## #...#
##### ##### ##### ..#.. ..#.. #...# #...# #...# .#### #.... #.#.# #####
#.... #.... #.... ..#.. ..#.. #...# #..## #..## ....# #...# ##..# #....
.###. .###. .###. .###. .###. .###. .##.# .##.# .###. .###. .###. .###.
..... ..... ..... ..... ..... ..... ..... ..... ..... ..#.. ..... .....

й     Á     á     Ã     ã     Č     č     Ă     ă     Ā     ā     Ż
.#.#. ...#. ...#. .##.# .##.# ##.## #...# #...# .#.#. ##### .###. ..#..
..#.. ..... ..#.. ..... ..... ..... .#.#. ..... ..#.. ..... ..... .....
#...# .###. .###. .###. .###. .###. .###. .###. .###. .###. .###. #####
#..## #...# ....# #...# ....# #...# #.... #...# ....# #...# ....# ...#.
#.#.# ##### .#### ##### .#### #.... #.... ##### .#### ##### .#### ..#..
##..# #...# #...# #...# #...# #...# #...# #...# #...# #...# #...# .#...
#...# #...# .#### #...# .#### .###. .###. #...# .#### #...# .#### #####
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....

ż     Ů     Ő     ő     Ą     ą     Ș     ș     Ł     ķ
..#.. ..#.. ..#.# ..#.# .###. ..... .#### ..... #.... #....
..... .#.#. ..... .#.#. #...# ..... #.... ..... #.... #....
##### #.#.# .###. .###. #...# .###. #.... .###. #..#. #..#.
...#. #...# #...# #...# #...# ....# .###. #.... #.#.. #.#..
..#.. #...# #...# #...# ##### .#### ....# .###. ##... ##...
.#... #...# #...# #...# #...# #...# ....# ....# #.... #.#..
##### .###. .###. .###. #...# .#### ####. ####. ##### #..#.
..... ..... ..... ..... ...#. ...#. .#... .#... ..... ..#..
)";

// One glyph read from a sheet. The line is that of the band's head, where the character stands, so
// a failure points to the right band and not to the exact row of dots.
struct SheetGlyph {
    char32_t character;
    std::string drawing; // as Drawing gives it
    std::size_t line;    // of this file, where the character stands
};

// Drops empty parts, so the runs of five spaces between the characters of a head work as one
// separator: "Å     Æ" gives two parts. The parts are views into the text and last only as long as
// it does.
std::vector<std::u32string_view> SplitOn(std::u32string_view text, char32_t separator) {
    std::vector<std::u32string_view> parts;
    while (!text.empty()) {
        // When no separator is left, find gives npos, and the minimum turns that into the end of
        // the text, so the last part is kept.
        const std::size_t end = std::min(text.find(separator), text.size());
        if (end != 0) {
            parts.push_back(text.substr(0, end));
        }
        // Takes the part and its separator. The clamp matters for the last part, which has no
        // separator after it, because removing more than the view holds is undefined. At least one
        // character goes each time, so the loop ends.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return parts;
}

// A sheet's glyphs band by band; a band out of form fails the test that reads it.
std::vector<SheetGlyph> ReadSheet(std::u32string_view sheet, std::size_t firstLine) {
    // Each line that is not empty, with its number in the source. SplitOn will not do here: it
    // drops empty lines without counting them, and the numbers would drift. The first number comes
    // from __LINE__ + 1 just before each sheet, so a sheet must stay on the line right after its
    // constant.
    std::vector<std::pair<std::size_t, std::u32string_view>> lines;
    std::size_t number = 0;
    for (std::size_t at = 0; at <= sheet.size(); ++number) {
        const std::size_t end = std::min(sheet.find(U'\n', at), sheet.size());
        if (end != at) {
            lines.emplace_back(firstLine + number, sheet.substr(at, end - at));
        }
        at = end + 1;
    }
    std::vector<SheetGlyph> glyphs;
    // A band is nine lines, a head and eight rows, counted after the blank lines are gone. One
    // missing or extra row therefore shifts the bands after it, so when many lines are reported
    // the first is the one to look at.
    for (std::size_t band = 0; band < lines.size(); band += 9) {
        const auto [headLine, head] = lines[band];
        const std::vector<std::u32string_view> characters = SplitOn(head, U' ');
        // Index of this band's first glyph in the growing list. Column i of a row of dots belongs
        // to glyph first + i.
        const std::size_t first = glyphs.size();
        for (const std::u32string_view character : characters) {
            // An emoji such as the bell is one char32_t and passes. A character followed by a
            // combining mark or a variation selector is two, and fails here.
            EXPECT_EQ(character.size(), 1U) << "line " << headLine << ": one character a glyph";
            // character[0] exists because SplitOn gives no empty parts. The drawing starts empty
            // and grows by one row in each turn of the loop below.
            glyphs.push_back(SheetGlyph{character[0], {}, headLine});
        }
        EXPECT_LE(band + 9, lines.size()) << "line " << headLine << ": eight rows a band";
        // The EXPECT above reports a short last band but does not stop the function, so the loop
        // has to keep within the lines by itself.
        for (std::size_t row = band + 1; row < band + 9 && row < lines.size(); ++row) {
            const std::vector<std::u32string_view> dots = SplitOn(lines[row].second, U' ');
            EXPECT_EQ(dots.size(), characters.size()) << "line " << lines[row].first;
            // The second bound is for a row with more groups of dots than the head has characters.
            // It is reported above, and the spare groups are skipped so that nothing is written
            // past the end of the list.
            for (std::size_t i = 0; i < dots.size() && first + i < glyphs.size(); ++i) {
                EXPECT_EQ(dots[i].size(), 5U) << "line " << lines[row].first;
                EXPECT_EQ(dots[i].find_first_not_of(U".#"), std::u32string_view::npos)
                    << "line " << lines[row].first;
                for (const char32_t dot : dots[i]) {
                    glyphs[first + i].drawing += dot == U'#' ? '#' : '.';
                }
                // Ends every row, the last included, just as Drawing does. Without it no sheet
                // glyph would equal the text made from the font.
                glyphs[first + i].drawing += '\n';
            }
        }
    }
    return glyphs;
}

// A sheet by character; a character drawn twice fails.
std::map<char32_t, SheetGlyph> SheetByCharacter(std::u32string_view sheet, std::size_t line) {
    // Keeps the first drawing when a character comes twice, as emplace does not replace an entry,
    // and the second one is reported as a failure.
    std::map<char32_t, SheetGlyph> drawn;
    for (SheetGlyph& glyph : ReadSheet(sheet, line)) {
        // Copied before the glyph is moved into the map, so that the message need not read a
        // moved-from object.
        const std::size_t at = glyph.line;
        EXPECT_TRUE(drawn.emplace(glyph.character, std::move(glyph)).second)
            << "drawn twice, again on line " << at;
    }
    return drawn;
}

// Undoes Drawing. A row takes six characters with its line break, so i / 6 is the row and i % 6
// the column. A '#' at index 8 is row 1, column 2, which sets 1 << 2, or 0x04. The remainder 5 is
// the line break and never a '#', so the shift stays within 0 to 4. The drawing must be no longer
// than eight rows.
GlyphRows RowsOf(const std::string& drawing) {
    GlyphRows rows{};
    for (std::size_t i = 0; i < drawing.size(); ++i) {
        if (drawing[i] == '#') {
            const std::size_t row = i / 6;
            rows[row] = static_cast<std::uint8_t>(rows[row] | (1U << (4 - i % 6)));
        }
    }
    return rows;
}

// What a base and a mark make, written out: the letters of a row are its bases, in the same
// order, with the mark's dots added. Capitals take their mark above over the short form.
enum class Base : std::uint8_t { Short, Letter };

// Letter i is made from base i, so the two views must run in step. The mark gives the dots to add
// from row 0 down, and rows left out are zero: {0x02} touches only row 0, while a mark below needs
// seven zeros before its value.
struct MarkRow {
    const char* name;
    std::u32string_view letters;
    std::u32string_view bases;
    Base base;
    GlyphRows mark;
};

void PrintTo(const MarkRow& row, std::ostream* out) {
    *out << row.name;
}

// A mark can add dots but not remove any. Á is the short A with 0x02 in row 0, and é is e with
// 0x02 and 0x04 in rows 0 and 1. The rows with an empty mark say that a letter is drawn exactly as
// its base, often one of another script. A letter listed here must not be drawn in kSheet too.
const std::array kMarkRows{
    MarkRow{"AcuteCapitals", U"ÁĆÉÍĹŃÓŔŚÚÝŹЃЌ", U"ACEILNORSUYZГK", Base::Short, {0x02}},
    MarkRow{"TonosCapitals", U"ΆΈΉΊΌΎΏ", U"AEHIOYΩ", Base::Short, {0x02}},
    MarkRow{"GraveCapitals", U"ÀÈÌÒÙЀЍ", U"AEIOUEИ", Base::Short, {0x08}},
    MarkRow{"CircumflexCapitals", U"ÂĈÊĜĤÎĴÔŜÛŴŶ", U"ACEGHIJOSUWY", Base::Short, {0x0E}},
    MarkRow{"CaronCapitals", U"ČĎĚŇŘŠŤŽ", U"CDENRSTZ", Base::Short, {0x1B}},
    MarkRow{"BreveCapitals", U"ĂĔĞĬŎŬЎЙ", U"AEGIOUУИ", Base::Short, {0x11}},
    MarkRow{"MacronCapitals", U"ĀĒĪŌŪ", U"AEIOU", Base::Short, {0x1F}},
    MarkRow{"DotAboveCapitals", U"ĊĖĠİŻ", U"CEGIZ", Base::Short, {0x04}},
    MarkRow{"RingCapitals", U"Ů", U"U", Base::Short, {0x04, 0x0A, 0x04}},
    MarkRow{"DiaeresisCapitals", U"ÄËÏÖÜŸЁЇΪΫ", U"AEIOUYEIIY", Base::Short, {0x0A}},
    MarkRow{"DoubleAcuteCapitals", U"ŐŰ", U"OU", Base::Short, {0x05}},
    MarkRow{"TildeCapitals", U"ÃÑÕĨŨ", U"ANOIU", Base::Short, {0x0D}},
    MarkRow{"CedillaCapitals", U"ÇĢĶĻŅŖŞ", U"CGKLNRS", Base::Letter, {0, 0, 0, 0, 0, 0, 0, 0x04}},
    MarkRow{"OgonekCapitals", U"ĄĘĮŲ", U"AEIU", Base::Letter, {0, 0, 0, 0, 0, 0, 0, 0x02}},
    MarkRow{"CommaBelowCapitals", U"ȘȚ", U"ST", Base::Letter, {0, 0, 0, 0, 0, 0, 0, 0x08}},
    MarkRow{"StrokeCapitals", U"ØŁ", U"OL", Base::Letter, {0, 0, 0x02, 0x04, 0x08}},
    MarkRow{"AcuteSmallLetters", U"áćéíńóŕśúýźѓќ", U"aceınorsuyzгк", Base::Letter, {0x02, 0x04}},
    MarkRow{"TonosSmallLetters", U"άέήίόύώ", U"αεηιoυω", Base::Letter, {0x02, 0x04}},
    MarkRow{"GraveSmallLetters", U"àèìòùѐѝ", U"aeıouеи", Base::Letter, {0x08, 0x04}},
    MarkRow{"CircumflexSmallLetters", U"âĉêĝîĵôŝûŵŷ", U"acegıȷosuwy", Base::Letter, {0x04, 0x0A}},
    MarkRow{"CaronSmallLetters", U"čěňřšž", U"cenrsz", Base::Letter, {0x11, 0x0A}},
    MarkRow{"BreveSmallLetters", U"ăĕğĭŏŭўй", U"aegıouуи", Base::Letter, {0x0A, 0x04}},
    MarkRow{"MacronSmallLetters", U"āēīōū", U"aeıou", Base::Letter, {0x0E}},
    MarkRow{"DotAboveSmallLetters", U"ċėġż", U"cegz", Base::Letter, {0x04}},
    MarkRow{"RingSmallLetters", U"å", U"a", Base::Letter, {0x0E, 0x0A}},
    MarkRow{"DiaeresisSmallLetters", U"äëïöüÿёїϊϋ", U"aeıouyеıιυ", Base::Letter, {0x0A}},
    MarkRow{"DoubleAcuteSmallLetters", U"őű", U"ou", Base::Letter, {0x05, 0x0A}},
    MarkRow{"TildeSmallLetters", U"ãñõĩũ", U"anoıu", Base::Letter, {0x0D}},
    MarkRow{
        "CedillaSmallLetters", U"çķļņŗşţ", U"cklnrst", Base::Letter, {0, 0, 0, 0, 0, 0, 0, 0x04}},
    MarkRow{"OgonekSmallLetters", U"ąęįų", U"aeiu", Base::Letter, {0, 0, 0, 0, 0, 0, 0, 0x02}},
    MarkRow{"CommaBelowSmallLetters", U"șț", U"st", Base::Letter, {0, 0, 0, 0, 0, 0, 0, 0x08}},
    MarkRow{"StrokeSmallLetters", U"ø", U"o", Base::Letter, {0, 0, 0, 0x02, 0x04, 0x08}},
    MarkRow{
        "SameCapitals", U"ΑΒΕΖΗΙΚΜΝΟΡΤΥΧΓΠΦЅІЈҮӨĐ", U"ABEZHIKMNOPTYXГПФSIJYΘÐ", Base::Letter, {}},
    MarkRow{"SameSmallLetters", U"οκμνѕіјһћ", U"oкµvsijhħ", Base::Letter, {}}};

// Finds the drawing of a base and gives its rows, or nothing if no sheet for that kind has it. The
// kind matters because Ω, Г, И and У are drawn twice: seven rows high in kSheet and five in
// kShortCapitalSheet. Ώ takes its base from the short one, which leaves rows 0 and 1 for the
// tonos.
std::optional<GlyphRows> BaseRows(Base base, char32_t letter) {
    // The maps are static, so the sheets are read once, on the first call, and kept. A malformed
    // sheet is then reported by whichever test makes that first call and not by each one that uses
    // it.
    static const std::map<char32_t, SheetGlyph> shortCapitals =
        SheetByCharacter(kShortCapitalSheet, kShortCapitalLine);
    static const std::map<char32_t, SheetGlyph> drawn = SheetByCharacter(kSheet, kSheetLine);
    static const std::map<char32_t, SheetGlyph> latin = SheetByCharacter(kBaseSheet, kBaseLine);
    for (const auto* sheet :
         base == Base::Short ? std::vector<const std::map<char32_t, SheetGlyph>*>{&shortCapitals}
                             : std::vector<const std::map<char32_t, SheetGlyph>*>{&drawn, &latin}) {
        // Ends the search at the first sheet that has the letter. Letter looks in kSheet and then
        // among the basic Latin letters, so a base may be a letter of any script drawn in either.
        if (const auto it = sheet->find(letter); it != sheet->end()) {
            return RowsOf(it->second.drawing);
        }
    }
    return std::nullopt;
}

// Asks whether some row of kMarkRows makes this character. Bases do not count, only the letters
// made from them.
bool IsComposed(char32_t character) {
    return std::any_of(kMarkRows.begin(), kMarkRows.end(),
                       [&](const MarkRow& row) { return Contains(row.letters, character); });
}

// Compares the font and kSheet in both directions. A glyph of the font must either match its
// drawing or come from kMarkRows, and each drawing must have its glyph, so nothing can be added to
// or dropped from one side alone.
TEST(CgramFontDrawn, IsTheSheetGlyphForGlyph) {
    const std::map<char32_t, SheetGlyph> drawn = SheetByCharacter(kSheet, kSheetLine);
    for (const FontGlyph& glyph : CgramFont()) {
        const auto it = drawn.find(glyph.character);
        if (it == drawn.end()) {
            EXPECT_TRUE(IsComposed(glyph.character))
                << CodePoint(glyph.character) << " is in the font, not in the sheet:\n"
                << Drawing(glyph.rows);
            // A composed glyph has no drawing here to compare with. CgramFontMarks checks its dots
            // against its base and mark.
            continue;
        }
        // A glyph has one source only. With a drawing and a mark row as well, a later change could
        // be made to one and forgotten in the other.
        EXPECT_FALSE(IsComposed(glyph.character)) << CodePoint(glyph.character) << " twice";
        EXPECT_EQ(Drawing(glyph.rows), it->second.drawing)
            << CodePoint(glyph.character) << ", drawn on line " << it->second.line;
    }
    for (const auto& [character, glyph] : drawn) {
        EXPECT_NE(FindFontGlyph(character), nullptr)
            << CodePoint(character) << " is in the sheet (line " << glyph.line
            << "), not in the font";
    }
}

// The marked sheet is a sample of the composed letters and not a full list, so the check runs from
// the sheet to the font only. It guards kMarkRows itself: a wrong mark copied into both the table
// and the font would pass CgramFontMarks but not this.
TEST(CgramFontDrawn, IsTheMarkedSheetGlyphForGlyph) {
    for (const SheetGlyph& glyph : ReadSheet(kMarkedSheet, kMarkedLine)) {
        const FontGlyph* font = FindFontGlyph(glyph.character);
        ASSERT_NE(font, nullptr) << CodePoint(glyph.character);
        EXPECT_EQ(Drawing(font->rows), glyph.drawing)
            << CodePoint(glyph.character) << ", drawn on line " << glyph.line;
    }
}

class CgramFontMarks : public testing::TestWithParam<MarkRow> {};

TEST_P(CgramFontMarks, AreTheBaseWithTheMarksDots) {
    const MarkRow& row = GetParam();
    // An ASSERT, since the loop indexes both views with one counter and a shorter list of bases
    // would be read past its end.
    ASSERT_EQ(row.letters.size(), row.bases.size());
    for (std::size_t i = 0; i < row.letters.size(); ++i) {
        SCOPED_TRACE(CodePoint(row.letters[i]));
        const std::optional<GlyphRows> base = BaseRows(row.base, row.bases[i]);
        ASSERT_TRUE(base.has_value()) << "no base " << CodePoint(row.bases[i]);
        GlyphRows expected = *base;
        for (std::size_t r = 0; r < expected.size(); ++r) {
            // The cast is needed because | on two bytes gives an int. For Ø the rows 2 to 4 of O
            // are 0x11, and the mark's 0x02, 0x04 and 0x08 make them 0x13, 0x15 and 0x19, a
            // slanted stroke inside the ring.
            expected[r] = static_cast<std::uint8_t>(expected[r] | row.mark[r]);
        }
        const FontGlyph* glyph = FindFontGlyph(row.letters[i]);
        ASSERT_NE(glyph, nullptr);
        // Compares the drawings and not the rows, so that a failure prints two pictures that can
        // be laid side by side.
        EXPECT_EQ(Drawing(glyph->rows), Drawing(expected));
    }
}

INSTANTIATE_TEST_SUITE_P(CgramFont, CgramFontMarks, testing::ValuesIn(kMarkRows),
                         [](const testing::TestParamInfo<MarkRow>& row) {
                             return std::string(row.param.name);
                         });

// The font beside the ROMs' own dots wherever a ROM shows the letter too: the controller's
// hand is the reference, and each difference has its reason. A02's dots stand a row lower
// than A00's and the font's, and A02 puts a small letter's mark over a gap.
enum class Relation : std::uint8_t { Same, OneRowLower, MarkOverAGap, Unlike };

// One kind of difference on one ROM. For Unlike, rows holds a word for each letter in the same
// order, made of the digits of the rows that differ. For the other relations it stays empty, as
// the expected dots follow from the font's.
struct RomCompared {
    const char* name;
    RomName rom;
    std::u32string_view letters;
    Relation relation;
    std::string_view rows; // for Unlike: the rows that differ, a word a letter
    const char* reason;
};

void PrintTo(const RomCompared& row, std::ostream* out) {
    *out << row.name;
}

// Gives the lowest code whose text is exactly this one letter, or nothing if the ROM has no such
// cell. A cell whose text is longer does not match, even if it begins with the letter. The cast to
// a byte relies on the ROM having no more than 256 codes.
std::optional<std::uint8_t> CodeOf(RomName rom, char32_t letter) {
    const auto cells = RomCells(rom);
    for (std::size_t code = 0; code < cells.size(); ++code) {
        if (cells[code].text == std::u32string_view(&letter, 1)) {
            return static_cast<std::uint8_t>(code);
        }
    }
    return std::nullopt;
}

// Lists the rows that differ as digits in rising order, and gives an empty string for equal
// glyphs. The seven-row Ω of kSheet against the five-row Ω of kShortCapitalSheet gives "0124",
// since rows 3, 5, 6 and 7 agree. One digit a row is enough because there are only eight.
std::string DifferingRows(const GlyphRows& a, const GlyphRows& b) {
    std::string rows;
    for (std::size_t row = 0; row < a.size(); ++row) {
        if (a[row] != b[row]) {
            rows += static_cast<char>('0' + row);
        }
    }
    return rows;
}

// The row lists are exact and not upper limits. A font glyph redrawn to be closer to the ROM also
// fails until its word is changed, or the letter is moved to another relation. A letter added to
// an Unlike row needs its word at the same place in the list.
const std::array kRomComparisons{
    RomCompared{"A00Letters", RomName::A00, U"αäεöθσΣπ", Relation::Same, "", ""},
    RomCompared{"A00FiveByTen", RomName::A00, U"βμρ", Relation::Unlike, "0123456 4567 2356",
                "A00 draws them 5x10: a 5x8 cell shows the top of a longer stem, the font stands "
                "them on the line"},
    RomCompared{"A00TildeAsABar", RomName::A00, U"ñ", Relation::Unlike, "0",
                "A00 draws the tilde as a bar, which is the font's small macron"},
    RomCompared{"A00ShortOmega", RomName::A00, U"Ω", Relation::Unlike, "0124",
                "A00 draws Ω five rows high, as the font draws it only under a tonos"},
    RomCompared{"A00TallU", RomName::A00, U"ü", Relation::Unlike, "567",
                "A00 stands ü six rows high, into the cursor line"},
    RomCompared{"A02OneRowLower", RomName::A02, U"ЖИПЧЪЫЯЮαπΣΘεωªºËÏÐäëðöüýÿ",
                Relation::OneRowLower, "", ""},
    RomCompared{"A02MarkOverAGap", RomName::A02, U"àáâèéêòóùúû", Relation::MarkOverAGap, "", ""},
    RomCompared{"A02RussianForms", RomName::A02, U"БДЗЛУЦШЩЭ", Relation::Unlike,
                "0123467 12456 013467 01234567 034567 012345 0167 0 01234567",
                "A02's own hand, a row lower: Б's serif, Д's slanted leg, З's short middle, Л's "
                "hooked foot, У's slanted tail, Ц as wide as Ш, Ш Щ Э a row shorter"},
    RomCompared{"A02MarkedCapitals", RomName::A02, U"ÀÁÂÃÄÅÈÉÊÌÍÎÑÒÓÔÕÖÙÚÛÜÝЙ", Relation::Unlike,
                "123457 123457 0123457 123457 23457 37 1234567 1234567 01234567 12367 12367 012367 "
                "1234567 167 167 012367 12367 67 167 167 01267 67 1347 0134567",
                "A02 stands a capital under a mark six rows high into the cursor line, or puts its "
                "mark in two rows"},
    RomCompared{"A02GreekForms", RomName::A02, U"ΓστΦΩδµ", Relation::Unlike,
                "0127 23567 23467 0237 0124567 0123467 17",
                "A02's own forms: Γ with a serif, σ τ δ Φ in a hand of their own, Ω five rows "
                "high, µ into the cursor line"},
    RomCompared{"A02LatinForms", RomName::A02, U"ÆÇÞßæçøþ", Relation::Unlike,
                "01234567 4567 01234567 01234567 67 4567 123567 01234567",
                "A02's own forms, a row lower, its cedilla a hook through the cursor line"},
    RomCompared{"A02SmallMarks", RomName::A02, U"ãåñôõìíîï", Relation::Unlike,
                "1234567 0234567 12347 0123467 0123467 2467 2467 2467 012467",
                "A02 puts the tilde, ring and circumflex in two rows over a gap, and draws i "
                "without its foot"}};

class CgramFontBesideTheRom : public testing::TestWithParam<RomCompared> {};

TEST_P(CgramFontBesideTheRom, DiffersOnlyAsNamed) {
    const RomCompared& row = GetParam();
    // Cuts the list at each single space. Unlike SplitOn it keeps empty words, so a doubled space
    // would give one word too many and fail the count below instead of passing unnoticed.
    const std::vector<std::string_view> differing = [&] {
        std::vector<std::string_view> words;
        for (std::string_view rest = row.rows; !rest.empty();) {
            const std::size_t end = std::min(rest.find(' '), rest.size());
            words.push_back(rest.substr(0, end));
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
        return words;
    }();
    // Only Unlike reads differing[i], so only there must the count of words match the count of
    // letters. An ASSERT stops the test before a missing word could be read.
    if (row.relation == Relation::Unlike) {
        ASSERT_EQ(differing.size(), row.letters.size()) << row.reason;
    }
    for (std::size_t i = 0; i < row.letters.size(); ++i) {
        SCOPED_TRACE(CodePoint(row.letters[i]));
        const FontGlyph* glyph = FindFontGlyph(row.letters[i]);
        ASSERT_NE(glyph, nullptr);
        // The letter is looked up by its text in the ROM's table and its dots by the code found. A
        // letter that this ROM does not show therefore ends the test here, so each row may list
        // only letters of its own ROM.
        const std::optional<std::uint8_t> code = CodeOf(row.rom, row.letters[i]);
        ASSERT_TRUE(code.has_value());
        const std::optional<GlyphRows> rom = RomDots(row.rom, *code);
        ASSERT_TRUE(rom.has_value());
        const GlyphRows& font = glyph->rows;
        // Starts as the font's own dots, and the switch turns them into what the ROM should show.
        // It is a copy, so the shifts below read from font and write here without overwriting rows
        // still to be read.
        GlyphRows expected = font;
        switch (row.relation) {
        // Both leave expected as it is: Same compares the font's dots unchanged, and Unlike is
        // judged below by its list of rows.
        case Relation::Same:
        case Relation::Unlike:
            break;
        case Relation::OneRowLower:
            // The shift drops row 7, so it must be empty, or dots of the font would vanish from
            // the comparison.
            EXPECT_EQ(font[7], 0);
            // Rows 0 to 6 move to rows 1 to 7. For ª the font has 0x0E in row 0 and 0x1F in row 6,
            // so the ROM must have them in rows 1 and 7, with row 0 empty.
            std::copy(font.begin(), font.end() - 1, expected.begin() + 1);
            expected[0] = 0;
            break;
        case Relation::MarkOverAGap:
            // Only the letter moves: rows 2 to 6 go to rows 3 to 7, while the mark keeps rows 0
            // and 1, and row 2 becomes the gap. For à the mark stays 0x08 and 0x04 and the bowl of
            // the a starts in row 3. None of the letters listed with this relation is in
            // kCursorRowUsers, so the row that is dropped is empty.
            std::copy(font.begin() + 2, font.end() - 1, expected.begin() + 3);
            expected[2] = 0;
            break;
        }
        if (row.relation == Relation::Unlike) {
            // The word for the letter must match exactly, and both drawings are printed because
            // the digits alone do not show what changed.
            EXPECT_EQ(DifferingRows(font, *rom), differing[i]) << row.reason << "\nfont:\n"
                                                               << Drawing(font) << "ROM:\n"
                                                               << Drawing(*rom);
        } else {
            EXPECT_EQ(Drawing(expected), Drawing(*rom)) << "font:\n" << Drawing(font);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CgramFont, CgramFontBesideTheRom, testing::ValuesIn(kRomComparisons),
                         [](const testing::TestParamInfo<RomCompared>& row) {
                             return std::string(row.param.name);
                         });

// Every letter of the font that A00 or A02 shows itself is in a row above.
TEST(CgramFontBesideTheRoms, ComparesEveryLetterBothShow) {
    for (const RomName rom : {RomName::A00, RomName::A02}) {
        for (const char32_t c : Letters()) {
            if (CodeOf(rom, c).has_value()) {
                EXPECT_TRUE(std::any_of(kRomComparisons.begin(), kRomComparisons.end(),
                                        [&](const RomCompared& row) {
                                            // The ROM must match as well as the letter, since ä on
                                            // A00 and ä on A02 are drawn differently and stand in
                                            // rows of their own.
                                            return row.rom == rom && Contains(row.letters, c);
                                        }))
                    << CodePoint(c) << " on " << RomNameText(rom);
            }
        }
    }
}

// Compares addresses and not contents, so FindFontGlyph must point into the same storage that
// CgramFont() walks, not at a copy. It also means that a character may be in the font only once,
// since one lookup cannot return both entries.
TEST(CgramFontFind, FindsEachGlyphOfTheFont) {
    for (const FontGlyph& glyph : CgramFont()) {
        SCOPED_TRACE(CodePoint(glyph.character));
        EXPECT_EQ(FindFontGlyph(glyph.character), &glyph);
    }
}

// A character that the font must not have. Some are just outside it or in a gap, where a search
// could stop one entry off: '[' comes right before the backslash, U+1F515 right after the bell,
// U+0149 between ň and Ŋ, and U+03A2 between Ρ and Σ.
struct Absent {
    const char* name;
    char32_t character;
};

void PrintTo(const Absent& absent, std::ostream* out) {
    *out << absent.name;
}

class CgramFontAbsent : public testing::TestWithParam<Absent> {};

// A miss must give a null pointer and not the nearest glyph. A, e, g and the dotless j are drawn
// in kBaseSheet and serve as bases for marked letters, but that does not make them glyphs of the
// font.
TEST_P(CgramFontAbsent, FindsNothing) {
    EXPECT_EQ(FindFontGlyph(GetParam().character), nullptr);
}

// The controller's own characters, the ends of Unicode, the bases that every ROM shows, and
// neighbours of glyphs in the font.
INSTANTIATE_TEST_SUITE_P(
    CgramFont, CgramFontAbsent,
    testing::Values(Absent{"LatinA", U'A'}, Absent{"Nul", U'\0'}, Absent{"Last", U'\U0010FFFF'},
                    Absent{"Digit", U'7'}, Absent{"BeforeFirst", U'['},
                    Absent{"AfterLast", U'\U0001F515'}, Absent{"LatinSmallE", U'e'},
                    Absent{"LatinSmallG", U'g'}, Absent{"DotlessJ", U'\u0237'},
                    Absent{"NPrecededByApostrophe", U'\u0149'}, Absent{"LongS", U'\u017F'},
                    Absent{"BWithStroke", U'\u0180'}, Absent{"GreekBetweenRhoAndSigma", U'\u03A2'},
                    Absent{"CyrillicOmega", U'\u0460'}, Absent{"SchwaWithDiaeresis", U'\u04DA'},
                    Absent{"Replacement", U'\uFFFD'}),
    [](const testing::TestParamInfo<Absent>& row) { return std::string(row.param.name); });

} // namespace
} // namespace displaycodes
