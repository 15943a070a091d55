#pragma once

#include <array>
#include <cstdint>

namespace segpick {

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

} // namespace segpick
