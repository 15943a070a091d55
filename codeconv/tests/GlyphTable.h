#pragma once

#include <array>
#include <cstddef>

// The glyphs a digit can be set to, written as their segment letters, in menu order.
struct LetteredGlyph {
    const char* name;
    const char* letters;
};

inline constexpr std::array<LetteredGlyph, 18> kGlyphLetters{{
    {"0", "abcdef"},
    {"1", "bc"},
    {"2", "abdeg"},
    {"3", "abcdg"},
    {"4", "bcfg"},
    {"5", "acdfg"},
    {"6", "acdefg"},
    {"7", "abc"},
    {"8", "abcdefg"},
    {"9", "abcdfg"},
    {"A", "abcefg"},
    {"b", "cdefg"},
    {"C", "adef"},
    {"d", "bcdeg"},
    {"E", "adefg"},
    {"F", "aefg"},
    {"-", "g"},
    {"Пусто", ""},
}};

// The digit flag that each segment letter names, as the letters over the port boxes read:
// a top, b upper-right, c lower-right, d bottom, e lower-left, f upper-left, g middle.
inline int FlagOfLetter(char letter) {
    constexpr std::array<int, 7> kFlags{0, 4, 6, 2, 5, 3, 1};
    return letter >= 'a' && letter <= 'g' ? kFlags[static_cast<std::size_t>(letter - 'a')] : -1;
}

// The glyph's flags, the dot left out.
inline std::array<bool, 8> GlyphSegments(std::size_t glyph) {
    std::array<bool, 8> lit{};
    for (const char* letter = kGlyphLetters[glyph].letters; *letter != '\0'; ++letter) {
        lit[static_cast<std::size_t>(FlagOfLetter(*letter))] = true;
    }
    return lit;
}
