/*
 * Turns a line-length choice into a character count, and text into display codes together with a
 * memo that shows each code beside its original character.
 */
#include "core/LcdText.h"

#include "codes/HexText.h"
#include "codes/Windows1251.h"

#include <algorithm>
#include <iterator>

namespace codeconv {

Byte LineLengthForIndex(int index, Byte current) {
    static constexpr Byte kLengths[] = {8, 12, 16, 20, 24, 40};
    if (index < 0 || index >= static_cast<int>(std::size(kLengths))) {
        return current;
    }
    return kLengths[index];
}

std::u32string LcdMemoText(std::u32string_view text, LcdCodeArray& codes) {
    const std::size_t n = std::min(text.size(), kMaxLcdChars);
    std::u32string memo;
    // Each entry takes 4 + 3 + 2 = 9 characters, so 40 characters need 360. Slots of codes from n
    // on keep their old values.
    memo.reserve(n * 9);
    for (std::size_t p = 0; p < n; ++p) {
        codes[p] = displaytools::ToLcdCode(displaytools::ToWindows1251(text[p]));
        const std::string hex = displaytools::HexText(codes[p]);
        memo.append(hex.begin(), hex.end());
        memo += U'(';
        memo += text[p];
        memo += U")  ";
    }
    return memo;
}

} // namespace codeconv
