/*
 * Finds a letter's replacement by binary search in one of two constant tables, which the included
 * data defines in terms of LetterPair.
 */
#include "lcd/Fallbacks.h"

#include <algorithm>
#include <span>

namespace displaycodes {

namespace {

struct LetterPair {
    char32_t letter;
    char32_t other;
};

#include "lcd/FallbackData.inc"

// The table must be sorted by `letter`. The search stops at the first entry not below `character`,
// perhaps a larger one, hence the equality test.
std::optional<char32_t> FindPair(std::span<const LetterPair> table, char32_t character) {
    const auto it = std::lower_bound(table.begin(), table.end(), character,
                                     [](const LetterPair& p, char32_t c) { return p.letter < c; });
    if (it != table.end() && it->letter == character) {
        return it->other;
    }
    return std::nullopt;
}

} // namespace

std::optional<char32_t> OtherCase(char32_t character) {
    return FindPair(kOtherCases, character);
}

std::optional<char32_t> BaseLetter(char32_t character) {
    return FindPair(kBaseLetters, character);
}

} // namespace displaycodes
