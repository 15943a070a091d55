#include "RomTables.h"
#include "SystemCharset.h"

#include "codes/Windows1251.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

using namespace displaycodes;
using namespace romtables;

namespace {

// Latin-1 is the one set whose bytes are their own code points (ASCII below 0x80).
std::optional<char32_t> DecodeLatin1(std::uint8_t byte) {
    return byte;
}

std::vector<std::uint8_t> Codes(std::initializer_list<std::pair<int, int>> ranges,
                                const std::set<int>& except = {}) {
    std::vector<std::uint8_t> codes;
    for (const auto& [first, last] : ranges) {
        for (int code = first; code <= last; ++code) {
            if (except.count(code) == 0) {
                codes.push_back(static_cast<std::uint8_t>(code));
            }
        }
    }
    return codes;
}

std::string CodeText(std::size_t code) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02zX", code);
    return text;
}

} // namespace

// A run of a ROM's codes where it shows what a standard character set decodes the same byte
// to: a check of the tables against something that is not the project's own reading.
struct CharsetCase {
    const char* name;
    RomName rom;
    std::optional<char32_t> (*decode)(std::uint8_t);
    std::vector<std::uint8_t> codes;
    // Codes in the run where the ROM draws something else, and what it draws.
    std::map<std::uint8_t, char32_t> differs;

    friend void PrintTo(const CharsetCase& c, std::ostream* out) { *out << c.name; }
};

class RomCharset : public testing::TestWithParam<CharsetCase> {};

TEST_P(RomCharset, ShowsWhatTheStandardSetDecodes) {
    const CharsetCase& c = GetParam();
    for (const auto& [code, shown] : c.differs) {
        EXPECT_NE(c.decode(code), shown) << CodeText(code) << " does not differ";
    }
    for (const RomTexts& source : BothSources(c.rom)) {
        SCOPED_TRACE(source.source);
        for (const std::uint8_t code : c.codes) {
            const auto differs = c.differs.find(code);
            const std::optional<char32_t> expected =
                differs != c.differs.end() ? differs->second : c.decode(code);
            ASSERT_TRUE(expected) << "the system decodes no character at " << CodeText(code);
            EXPECT_EQ(PointsText(source.texts[code]), PointsText(std::u32string(1, *expected)))
                << CodeText(code);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, RomCharset,
    testing::Values(
        // JIS X 0201 through the system's Shift_JIS decoder: ASCII and the half-width katakana.
        // 0x5C is ¥ in the ROM and in JIS X 0201, but Windows' code page reads it as '\'; 0x7E
        // is → in the ROM and ‾ in JIS X 0201.
        CharsetCase{"A00JisX0201",
                    RomName::A00,
                    DecodeShiftJisByte,
                    Codes({{0x20, 0x7D}, {0xA1, 0xDF}}, {0x5C}),
                    {}},
        CharsetCase{"A02Latin1",
                    RomName::A02,
                    DecodeLatin1,
                    Codes({{0x20, 0x7E}, {0xA0, 0xFF}}),
                    {
                        // No-break space in Latin-1; the ROM draws two thick bars.
                        {0xA0, U'‖'},
                        // Latin-1's spacing diaeresis; the ROM has the florin sign.
                        {0xA8, U'ƒ'},
                        // Not sign and soft hyphen; the ROM has two capital Cyrillic letters
                        // (disputed, so never written).
                        {0xAC, U'Ю'},
                        {0xAD, U'Я'},
                        // Macron; the ROM's high turned comma (disputed).
                        {0xAF, U'‘'},
                        // Acute accent; the ROM's Pts ligature (one source only).
                        {0xB4, U'₧'},
                        // Cedilla; the ROM has small omega.
                        {0xB8, U'ω'},
                        // Ø; the ROM's glyph is a capital phi (disputed).
                        {0xD8, U'Φ'},
                    }},
        // The Cyrillic ROM keeps ASCII up to 'z' but for 0x5C, where the sources disagree
        // (¢ in the glyph tables).
        CharsetCase{"CyrillicAscii",
                    RomName::Cyrillic,
                    DecodeLatin1,
                    Codes({{0x20, 0x7A}}),
                    {{0x5C, U'¢'}}}),
    [](const auto& row) { return std::string(row.param.name); });

// Every settled code of the Cyrillic ROM that shows no letter, written down from the project's
// checked tables (each fact from two sources or more): two of them swapped in the TSV, and the
// built-in table made from it, fail here.
namespace {

constexpr std::pair<std::uint8_t, std::u32string_view> kCyrillicSettledSymbols[] = {
    {0x20, U" "},
    {0x21, U"!"},
    {0x22, U"\""},
    {0x23, U"#"},
    {0x24, U"$"},
    {0x25, U"%"},
    {0x26, U"&"},
    {0x27, U"'"},
    {0x28, U"("},
    {0x29, U")"},
    {0x2A, U"*"},
    {0x2B, U"+"},
    {0x2C, U","},
    {0x2D, U"-"},
    {0x2E, U"."},
    {0x2F, U"/"},
    {0x30, U"0"},
    {0x31, U"1"},
    {0x32, U"2"},
    {0x33, U"3"},
    {0x34, U"4"},
    {0x35, U"5"},
    {0x36, U"6"},
    {0x37, U"7"},
    {0x38, U"8"},
    {0x39, U"9"},
    {0x3A, U":"},
    {0x3B, U";"},
    {0x3C, U"<"},
    {0x3D, U"="},
    {0x3E, U">"},
    {0x3F, U"?"},
    {0x40, U"@"},
    {0x5B, U"["},
    // 0x5C is disputed.
    {0x5D, U"]"},
    {0x5E, U"^"},
    {0x5F, U"_"},
    {0x60, U"`"},
    // "10", "12" and "15" as raised numbers, where ASCII has { | }; ↲ where it has ~.
    {0x7B, U"\u00B9\u2070"},
    {0x7C, U"\u00B9\u00B2"},
    {0x7D, U"\u00B9\u2075"},
    {0x7E, U"\u21B2"},
    {0xC8, U"«"},
    {0xC9, U"»"},
    {0xCA, U"\u201E"}, // „ low double quote
    {0xCB, U"\u201D"}, // ” high double quote
    {0xCC, U"№"},
    {0xCD, U"¿"},
    // 0xCE ƒ is a reading of its shape.
    {0xCF, U"£"},
    {0xD1, U"|"}, // a short bar low in the cell
    {0xD9, U"↑"},
    {0xDA, U"↓"},
    {0xDF, U"\u00B7"}, // · middle dot
    {0xE9, U"~"},      // raised
    {0xF0, U"¼"},
    {0xF1, U"⅓"},
    {0xF2, U"½"},
    {0xF3, U"¾"},
    {0xFD, U"§"},
    {0xFE, U"¶"},
    {0xFF, U"█"},
};

bool IsLetter(const std::u32string& text) {
    if (text.size() != 1) {
        return false;
    }
    const char32_t c = text[0];
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || IsRussianLetter(c);
}

} // namespace

TEST(CyrillicRom, SettledSymbolsAreWhereTheCheckedTablesPutThem) {
    const auto cells = RomCells(RomName::Cyrillic);
    std::set<std::uint8_t> listed;
    for (const auto& [code, text] : kCyrillicSettledSymbols) {
        EXPECT_TRUE(listed.insert(code).second) << CodeText(code) << " listed twice";
        EXPECT_EQ(RomStatusText(cells[code].status), "settled") << CodeText(code);
    }
    for (const RomTexts& source : BothSources(RomName::Cyrillic)) {
        SCOPED_TRACE(source.source);
        for (const auto& [code, text] : kCyrillicSettledSymbols) {
            EXPECT_EQ(PointsText(source.texts[code]), PointsText(text)) << CodeText(code);
        }
    }
    // Settled codes left out of the list show a letter, or nothing (the custom characters).
    for (std::size_t code = 0; code < cells.size(); ++code) {
        const std::u32string text(cells[code].text);
        if (cells[code].status == RomStatus::Settled &&
            listed.count(static_cast<std::uint8_t>(code)) == 0) {
            EXPECT_TRUE(text.empty() || IsLetter(text))
                << CodeText(code) << " shows " << PointsText(text) << ", which is not listed";
        }
    }
}

// The Russian letters of the Cyrillic ROM are the converter's own table: each letter's code
// from the table codeconv shows (codes/Windows1251.h) shows that letter (or its Latin twin),
// and no other code shows one.
TEST(CyrillicRom, RussianLettersAreTheConvertersTable) {
    for (const RomTexts& source : BothSources(RomName::Cyrillic)) {
        SCOPED_TRACE(source.source);
        std::map<std::uint8_t, char32_t> letterAt;
        for (const RussianLetter& letter : RussianLetters()) {
            const std::uint8_t code = displaytools::ToLcdCode(letter.cp1251);
            const char32_t twin = LatinTwin(letter.letter);
            // Below 0x80 the ROM is ASCII: there a letter can only be a Latin one's twin.
            EXPECT_EQ(code < 0x80, twin != 0) << PointsText(std::u32string(1, letter.letter));
            EXPECT_EQ(PointsText(source.texts[code]),
                      PointsText(std::u32string(1, twin != 0 ? twin : letter.letter)))
                << PointsText(std::u32string(1, letter.letter)) << " at " << CodeText(code);
            if (twin == 0) {
                letterAt[code] = letter.letter;
            }
        }
        EXPECT_EQ(letterAt.size(), 66U - 19U);
        for (std::size_t code = 0; code < 256; ++code) {
            const std::u32string& text = source.texts[code];
            if (text.size() == 1 && IsRussianLetter(text[0])) {
                EXPECT_EQ(letterAt.count(static_cast<std::uint8_t>(code)), 1U)
                    << PointsText(text) << " at " << CodeText(code);
            }
        }
    }
}
