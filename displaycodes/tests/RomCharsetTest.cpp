#include "RomTables.h"
#include "SystemCharset.h"

#include "codes/Windows1251.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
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
