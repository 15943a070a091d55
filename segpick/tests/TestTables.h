#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The picker's tables as the tests know them, written from the rules of the window and of the
// settings file rather than taken from the program: the shapes and their places, the masks a
// first start has, the fills, the file those masks make, and the digit presets by their letters.
namespace segpick::test {

struct ShapePlace {
    const char* name;
    int x;
    int y;
    int width;
    int height;
};

// Segments A..H: top, upper right, lower right, bottom, lower left, upper left, middle, dot.
inline constexpr std::array<ShapePlace, 8> kShapes{{
    {"SA", 50, 15, 91, 21},
    {"SB", 145, 30, 21, 71},
    {"SC", 145, 120, 21, 71},
    {"SD", 50, 190, 91, 21},
    {"SE", 25, 120, 21, 71},
    {"SF", 25, 30, 21, 71},
    {"SG", 50, 95, 91, 21},
    {"SH", 180, 190, 21, 21},
}};

// The masks of segments A..H until a settings file says otherwise.
inline constexpr std::array<std::uint8_t, 8> kStartMasks{16, 64, 1, 8, 2, 32, 128, 4};

struct Rgb {
    int red;
    int green;
    int blue;
};

// A lit segment's fill and a dark one's; the outline is always black.
inline constexpr Rgb kLit{255, 0, 0};
inline constexpr Rgb kDark{0, 0, 0};

// The file that the start masks make with "Invert" unchecked, byte by byte, and with it checked.
inline const std::string kDefaultFile{
    "\x20\x20\x31\x36\x20\x20\x36\x34\x20\x20\x20\x31\x20\x20\x20\x38"
    "\x20\x20\x20\x32\x20\x20\x33\x32\x20\x31\x32\x38\x20\x20\x20\x34"
    "\x0D\x0A\x46\x41\x4C\x53\x45\x0D\x0A"};
inline const std::string kInvertedDefaultFile{"  16  64   1   8   2  32 128   4\r\nTRUE\r\n"};

struct LetteredGlyph {
    const char* name;
    const char* segments;
};

// The digit presets in menu order, written as their segment letters: A top, B upper right,
// C lower right, D bottom, E lower left, F upper left, G middle.
inline constexpr std::array<LetteredGlyph, 18> kLetteredGlyphs{{
    {"0", "ABCDEF"},
    {"1", "BC"},
    {"2", "ABDEG"},
    {"3", "ABCDG"},
    {"4", "BCFG"},
    {"5", "ACDFG"},
    {"6", "ACDEFG"},
    {"7", "ABC"},
    {"8", "ABCDEFG"},
    {"9", "ABCDFG"},
    {"A", "ABCEFG"},
    {"b", "CDEFG"},
    {"C", "ADEF"},
    {"d", "BCDEG"},
    {"E", "ADEFG"},
    {"F", "AEFG"},
    {"-", "G"},
    {"Пусто", ""},
}};

// The OR of the masks (A..H order) of the glyph's segments.
template <typename MaskArray> std::uint8_t LetteredCode(const MaskArray& masks, std::size_t glyph) {
    unsigned code = 0;
    for (const char* letter = kLetteredGlyphs[glyph].segments; *letter != '\0'; ++letter) {
        code |= masks[static_cast<std::size_t>(*letter - 'A')];
    }
    return static_cast<std::uint8_t>(code);
}

} // namespace segpick::test
