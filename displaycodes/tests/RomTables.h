#pragma once

// The project's ROM tables read apart from the product: the TSV files as plain text, and the
// Russian letters and their Latin twins written down from the alphabet.

#include "roms/Rom.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace romtables {

struct TsvRow {
    std::string code;
    std::string character;
    std::string points;
    std::string status;
};

// "hd44780_a00.tsv" and the others: code, char, unicode, status, note.
[[nodiscard]] std::string TsvFileName(displaycodes::RomName rom);
[[nodiscard]] std::vector<TsvRow> ReadTsv(const std::string& name);

// The code points of a `unicode` column ("U+00B9 U+2070"); "" for an empty one.
[[nodiscard]] std::u32string ParsePoints(const std::string& points);

// "U+00B9 U+2070", for messages.
[[nodiscard]] std::string PointsText(std::u32string_view text);

// What each code of a ROM shows, from one source: the TSV file's `unicode` column or the
// built-in table.
struct RomTexts {
    std::string source;
    std::array<std::u32string, 256> texts;
};
[[nodiscard]] std::vector<RomTexts> BothSources(displaycodes::RomName rom);

// The 33 capital and 33 small Russian letters with their Windows-1251 bytes: А..я at
// 0xC0..0xFF, Ё at 0xA8, ё at 0xB8.
struct RussianLetter {
    char32_t letter;
    std::uint8_t cp1251;
};
[[nodiscard]] std::vector<RussianLetter> RussianLetters();
[[nodiscard]] bool IsRussianLetter(char32_t c);

// The Latin letter of the same shape, which the Cyrillic ROM shows a Russian letter by where
// it has no glyph of its own; 0 for a letter without one.
[[nodiscard]] char32_t LatinTwin(char32_t letter);

} // namespace romtables
