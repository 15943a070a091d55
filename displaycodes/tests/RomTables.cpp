/*
 * Loads a ROM's TSV table as text and sets it beside the converter's built-in cells, both as 256
 * strings of code points indexed by code, so that a test can run the same checks on either.
 * BothSources leads the way: file name, rows, then parsed points. Format trouble goes through
 * EXPECT, which records a failure and lets the reading go on. The Russian letters and their Latin
 * twins are worked out without asking the converter.
 */
#include "RomTables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

using displaycodes::RomName;

namespace romtables {

std::string TsvFileName(RomName rom) {
    switch (rom) {
    case RomName::Cyrillic:
        return "hd44780_cyrillic.tsv";
    case RomName::A00:
        return "hd44780_a00.tsv";
    case RomName::A02:
        return "hd44780_a02.tsv";
    }
    return "";
}

std::vector<TsvRow> ReadTsv(const std::string& name) {
    std::ifstream file(std::string(DISPLAYCODES_ROM_DIR) + "/" + name);
    EXPECT_TRUE(file) << name;
    std::vector<TsvRow> rows;
    std::string line;
    std::getline(file, line);
    // 26 characters reach just past the fourth tab, to the first letter of the last heading.
    EXPECT_EQ(line.substr(0, 26), "code\tchar\tunicode\tstatus\tn");
    while (std::getline(file, line)) {
        std::vector<std::string> fields;
        std::stringstream stream(line);
        std::string field;
        while (std::getline(stream, field, '\t')) {
            fields.push_back(field);
        }
        // getline gives no field after a trailing tab, so a row with an empty note comes out
        // short; padding keeps fields[3] in range.
        fields.resize(5);
        rows.push_back(TsvRow{fields[0], fields[1], fields[2], fields[3]});
    }
    return rows;
}

std::u32string ParsePoints(const std::string& points) {
    std::u32string text;
    std::stringstream stream(points);
    std::string point;
    while (stream >> point) {
        EXPECT_EQ(point.substr(0, 2), "U+") << points;
        text += static_cast<char32_t>(std::stoul(point.substr(2), nullptr, 16));
    }
    return text;
}

std::string PointsText(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) {
        char name[16];
        // The longest piece is a space, "U+" and eight digits, 12 bytes with the terminator.
        std::snprintf(name, sizeof name, "%sU+%04X", out.empty() ? "" : " ",
                      static_cast<unsigned>(c));
        out += name;
    }
    return out.empty() ? "(nothing)" : out;
}

std::vector<RomTexts> BothSources(RomName rom) {
    std::vector<RomTexts> sources(2);
    sources[0].source = TsvFileName(rom);
    const std::vector<TsvRow> rows = ReadTsv(sources[0].source);
    EXPECT_EQ(rows.size(), 256U);
    // A wrong row count doesn't stop the function, so the second bound keeps a long file inside
    // the array.
    for (std::size_t code = 0; code < rows.size() && code < 256; ++code) {
        sources[0].texts[code] = ParsePoints(rows[code].points);
    }
    sources[1].source = "built-in table";
    const auto cells = displaycodes::RomCells(rom);
    for (std::size_t code = 0; code < 256; ++code) {
        sources[1].texts[code] = std::u32string(cells[code].text);
    }
    return sources;
}

std::vector<RussianLetter> RussianLetters() {
    std::vector<RussianLetter> letters{{U'\u0401', 0xA8}, {U'\u0451', 0xB8}};
    for (int i = 0; i < 64; ++i) {
        // Both ranges hold the letters in the same order: i = 63 gives U+044F and 0xFF.
        letters.push_back({static_cast<char32_t>(0x0410 + i), static_cast<std::uint8_t>(0xC0 + i)});
    }
    return letters;
}

bool IsRussianLetter(char32_t c) {
    return (c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451;
}

char32_t LatinTwin(char32_t letter) {
    // Capital У has no entry, though small у has.
    static constexpr std::pair<char32_t, char32_t> kTwins[] = {
        {U'А', U'A'}, {U'В', U'B'}, {U'Е', U'E'}, {U'К', U'K'}, {U'М', U'M'},
        {U'Н', U'H'}, {U'О', U'O'}, {U'Р', U'P'}, {U'С', U'C'}, {U'Т', U'T'},
        {U'Х', U'X'}, {U'Ь', U'b'}, {U'а', U'a'}, {U'е', U'e'}, {U'о', U'o'},
        {U'р', U'p'}, {U'с', U'c'}, {U'у', U'y'}, {U'х', U'x'},
    };
    for (const auto& [cyrillic, latin] : kTwins) {
        if (cyrillic == letter) {
            return latin;
        }
    }
    return 0;
}

} // namespace romtables
