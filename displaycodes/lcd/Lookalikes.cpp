#include "lcd/Lookalikes.h"

#include "codes/Windows1251.h"

#include <algorithm>
#include <array>
#include <string>

namespace displaycodes {

namespace {

// The Russian letters the converter writes as ASCII: А В Е К М Н О Р С Т Х Ь а е о р с у х.
constexpr std::size_t kLatinTwinCount = 19;

// Where the converter writes a Russian letter as ASCII, that letter is its Latin twin.
struct LatinTwins {
    std::array<char32_t, kLatinTwinCount> letters{};
    std::array<char32_t, kLatinTwinCount> latin{};
    std::array<TextLookalike, kLatinTwinCount> table{};

    LatinTwins() {
        std::size_t n = 0;
        auto consider = [&](char32_t letter) {
            const std::uint8_t code = displaytools::ToLcdCode(displaytools::ToWindows1251(letter));
            if (code < 0x80 && n < letters.size()) {
                letters[n] = letter;
                latin[n] = code;
                ++n;
            }
        };
        consider(U'\u0401');
        for (char32_t letter = U'\u0410'; letter <= U'\u044F'; ++letter) {
            consider(letter);
        }
        consider(U'\u0451');
        for (std::size_t i = 0; i < n; ++i) {
            table[i] = TextLookalike{letters[i], std::u32string_view(&latin[i], 1)};
        }
    }
};

constexpr TextLookalike kExtra[] = {
    {U'\u00B5', U"\u03BC"}, // micro sign: Greek mu
    {U'\u00B7', U"\uFF65"}, // middle dot: the katakana middle dot
    {U'\u0401', U"\u00CB"}, // Ё: E with diaeresis
    {U'\u0451', U"\u00EB"}, // ё: e with diaeresis
    {U'\u2010', U"-"},      // hyphen
    {U'\u2011', U"-"},      // non-breaking hyphen
    {U'\u2012', U"-"},      // figure dash
    {U'\u2013', U"-"},      // en dash
    {U'\u2014', U"-"},      // em dash
    {U'\u2015', U"-"},      // horizontal bar
    {U'\u2018', U"'"},      // quotation marks as the typewriter's
    {U'\u2019', U"'"},      {U'\u201A', U","},      {U'\u201B', U"'"},
    {U'\u201C', U"\""},     {U'\u201D', U"\""},     {U'\u201E', U"\""},
    {U'\u201F', U"\""},     {U'\u2022', U"\u00B7"}, // bullet: middle dot
    {U'\u2032', U"'"},                              // prime
    {U'\u2033', U"\""},                             // double prime
    {U'\u2212', U"-"},                              // minus sign
    {U'\u21B5', U"\u21B2"},                         // return arrow: the ROM's ↲
    {U'\u2219', U"\u00B7"},                         // bullet operator: middle dot
};

constexpr CodeLookalike kCodes[] = {
    {RomName::A00, U'\u00B0', 0xDF}, // degree sign: the raised ring of the semi-voiced mark
    // 0xE2 is a beta shape, whose character name (beta or sharp s) the sources dispute, so
    // the ROM table counts it as absent; the shape is agreed, and serves both.
    {RomName::A00, U'\u00DF', 0xE2}, // sharp s
    {RomName::A00, U'\u03B2', 0xE2}, // beta
};

} // namespace

std::span<const TextLookalike> CyrillicLatinLookalikes() {
    static const LatinTwins twins;
    return twins.table;
}

std::span<const TextLookalike> ExtraTextLookalikes() {
    return kExtra;
}

std::span<const CodeLookalike> CodeLookalikes() {
    return kCodes;
}

std::optional<std::uint8_t> FindCodeLookalike(RomName rom, char32_t character) {
    for (const CodeLookalike& entry : kCodes) {
        if (entry.rom == rom && entry.character == character) {
            return entry.code;
        }
    }
    return std::nullopt;
}

} // namespace displaycodes
