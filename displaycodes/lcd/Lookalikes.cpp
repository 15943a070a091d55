#include "lcd/Lookalikes.h"

#include "codes/Windows1251.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <string_view>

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
            table[i] = TextLookalike{letters[i], std::u32string_view(&latin[i], 1),
                                     "the Cyrillic ROM's table, which writes it as this ASCII"
                                     " letter"};
        }
    }
};

// Where a likeness comes from, for the rows below.
constexpr std::string_view kSameLetter = "the same letter in another script";
constexpr std::string_view kSameShape = "another letter drawn the same";
constexpr std::string_view kCompatibility = "Unicode's compatibility decomposition";
constexpr std::string_view kKatakanaDot = "the same dot at mid height, as JIS's katakana has it";
constexpr std::string_view kTypewriter = "the typewriter's sign: ASCII's one dash, plain quotes";
constexpr std::string_view kSmallerDot = "a dot in the same place, smaller";
constexpr std::string_view kCorneredArrow = "the same arrow, drawn with a corner";

// Sorted by character, which FindExtraTextLookalike's search needs.
constexpr TextLookalike kExtra[] = {
    {U'\u00B5', U"\u03BC", kCompatibility}, // micro sign: Greek mu
    {U'\u00B7', U"\uFF65", kKatakanaDot},   // middle dot: the katakana middle dot
    // Greek capitals of Latin shape, and the small omicron.
    {U'\u0391', U"A", kSameLetter},      // Alpha
    {U'\u0392', U"B", kSameLetter},      // Beta
    {U'\u0395', U"E", kSameLetter},      // Epsilon
    {U'\u0396', U"Z", kSameLetter},      // Zeta
    {U'\u0397', U"H", kSameLetter},      // Eta
    {U'\u0399', U"I", kSameLetter},      // Iota
    {U'\u039A', U"K", kSameLetter},      // Kappa
    {U'\u039C', U"M", kSameLetter},      // Mu
    {U'\u039D', U"N", kSameLetter},      // Nu
    {U'\u039F', U"O", kSameLetter},      // Omicron
    {U'\u03A1', U"P", kSameShape},       // Rho
    {U'\u03A4', U"T", kSameLetter},      // Tau
    {U'\u03A5', U"Y", kSameLetter},      // Upsilon
    {U'\u03A7', U"X", kSameLetter},      // Chi
    {U'\u03BF', U"o", kSameLetter},      // omicron
    {U'\u0401', U"\u00CB", kSameLetter}, // Ё: E with diaeresis
    // Cyrillic letters of Latin shape: the Macedonian dze, the Ukrainian, Belarusian and
    // Kazakh i, the Serbian and Macedonian je, and the Kazakh shha.
    {U'\u0405', U"S", kSameShape},       // Ѕ
    {U'\u0406', U"I", kSameLetter},      // І
    {U'\u0408', U"J", kSameLetter},      // Ј
    {U'\u0451', U"\u00EB", kSameLetter}, // ё: e with diaeresis
    {U'\u0455', U"s", kSameShape},       // ѕ
    {U'\u0456', U"i", kSameLetter},      // і
    {U'\u0458', U"j", kSameLetter},      // ј
    {U'\u04BA', U"H", kSameShape},       // Һ
    {U'\u04BB', U"h", kSameShape},       // һ
    {U'\u2010', U"-", kTypewriter},      // hyphen
    {U'\u2011', U"-", kTypewriter},      // non-breaking hyphen
    {U'\u2012', U"-", kTypewriter},      // figure dash
    {U'\u2013', U"-", kTypewriter},      // en dash
    {U'\u2014', U"-", kTypewriter},      // em dash
    {U'\u2015', U"-", kTypewriter},      // horizontal bar
    {U'\u2018', U"'", kTypewriter},      // quotation marks as the typewriter's
    {U'\u2019', U"'", kTypewriter},
    {U'\u201A', U",", kTypewriter},
    {U'\u201B', U"'", kTypewriter},
    {U'\u201C', U"\"", kTypewriter},
    {U'\u201D', U"\"", kTypewriter},
    {U'\u201E', U"\"", kTypewriter},
    {U'\u201F', U"\"", kTypewriter},
    {U'\u2022', U"\u00B7", kSmallerDot},    // bullet: middle dot
    {U'\u2032', U"'", kTypewriter},         // prime
    {U'\u2033', U"\"", kTypewriter},        // double prime
    {U'\u21B5', U"\u21B2", kCorneredArrow}, // return arrow: the ROM's ↲
    {U'\u2212', U"-", kTypewriter},         // minus sign
    {U'\u2219', U"\u00B7", kSmallerDot},    // bullet operator: middle dot
};

static_assert(
    [] {
        for (std::size_t i = 1; i < std::size(kExtra); ++i) {
            if (kExtra[i - 1].character >= kExtra[i].character) {
                return false;
            }
        }
        return true;
    }(),
    "kExtra must be sorted by character, each once");

constexpr CodeLookalike kCodes[] = {
    // degree sign: the raised ring of the semi-voiced mark
    {RomName::A00, U'\u00B0', 0xDF, "the ROM's glyph drawn at code 0xDF, a small raised ring"},
    // 0xE2 is a beta shape, whose character name (beta or sharp s) the sources dispute, so
    // the ROM table counts it as absent; the shape is agreed, and serves both.
    {RomName::A00, U'\u00DF', 0xE2, "the ROM's glyph drawn at code 0xE2, a beta that serves ß"},
    {RomName::A00, U'\u03B2', 0xE2, "the ROM's glyph drawn at code 0xE2, a beta"},
    // 0xE5 is no look-alike of σ: the table calls it disputed and, unlike 0xE2, records no
    // shape the sources agree on. A look-alike writes without a warning, so σ rather takes a
    // custom character, or its capital Σ (0xF6) with a warning.
};

} // namespace

std::span<const TextLookalike> CyrillicLatinLookalikes() {
    static const LatinTwins twins;
    return twins.table;
}

std::span<const TextLookalike> ExtraTextLookalikes() {
    return kExtra;
}

const TextLookalike* FindExtraTextLookalike(char32_t character) {
    const auto* const it =
        std::lower_bound(std::begin(kExtra), std::end(kExtra), character,
                         [](const TextLookalike& row, char32_t c) { return row.character < c; });
    return it != std::end(kExtra) && it->character == character ? it : nullptr;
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
