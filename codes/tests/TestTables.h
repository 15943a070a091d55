#pragma once

// The shared codes as the rules give them, written down by hand for the tests apart from the
// library's own tables: the glyphs by their segment letters, and the Cyrillic ROM's code of
// each Russian letter. The converter's tests and displaycodes' read them too.

#include <array>
#include <cstddef>

namespace rules {

// ---- The digit glyphs -------------------------------------------------------------------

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

// ---- The Cyrillic ROM's Russian letters -------------------------------------------------

// The Russian letters (Windows-1251) and their character-generator codes.
struct LetterCode {
    int cp1251;
    int lcd;
};
inline constexpr LetterCode kRussianLetters[] = {
    {0xA8, 0xA2}, {0xB8, 0xB5}, {0xC0, 0x41}, {0xE0, 0x61}, {0xC1, 0xA0}, {0xE1, 0xB2},
    {0xC2, 0x42}, {0xE2, 0xB3}, {0xC3, 0xA1}, {0xE3, 0xB4}, {0xC4, 0xE0}, {0xE4, 0xE3},
    {0xC5, 0x45}, {0xE5, 0x65}, {0xC6, 0xA3}, {0xE6, 0xB6}, {0xC7, 0xA4}, {0xE7, 0xB7},
    {0xC8, 0xA5}, {0xE8, 0xB8}, {0xC9, 0xA6}, {0xE9, 0xB9}, {0xCA, 0x4B}, {0xEA, 0xBA},
    {0xCB, 0xA7}, {0xEB, 0xBB}, {0xCC, 0x4D}, {0xEC, 0xBC}, {0xCD, 0x48}, {0xED, 0xBD},
    {0xCE, 0x4F}, {0xEE, 0x6F}, {0xCF, 0xA8}, {0xEF, 0xBE}, {0xD0, 0x50}, {0xF0, 0x70},
    {0xD1, 0x43}, {0xF1, 0x63}, {0xD2, 0x54}, {0xF2, 0xBF}, {0xD3, 0xA9}, {0xF3, 0x79},
    {0xD4, 0xAA}, {0xF4, 0xE4}, {0xD5, 0x58}, {0xF5, 0x78}, {0xD6, 0xE1}, {0xF6, 0xE5},
    {0xD7, 0xAB}, {0xF7, 0xC0}, {0xD8, 0xAC}, {0xF8, 0xC1}, {0xD9, 0xE2}, {0xF9, 0xE6},
    {0xDA, 0xAD}, {0xFA, 0xC2}, {0xDB, 0xAE}, {0xFB, 0xC3}, {0xDC, 0x62}, {0xFC, 0xC4},
    {0xDD, 0xAF}, {0xFD, 0xC5}, {0xDE, 0xB0}, {0xFE, 0xC6}, {0xDF, 0xB1}, {0xFF, 0xC7},
};

// The character-generator code of a Windows-1251 byte: a Russian letter's from the table
// above, any other byte unchanged.
constexpr int LcdCodeOf(int cp1251) {
    for (const LetterCode& letter : kRussianLetters) {
        if (letter.cp1251 == cp1251) {
            return letter.lcd;
        }
    }
    return cp1251;
}

} // namespace rules
