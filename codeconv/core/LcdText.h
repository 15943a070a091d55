#pragma once

#include "core/Byte.h"

#include <array>
#include <string>
#include <string_view>

namespace codeconv {

// The page codes at most this many characters: one display line of the longest kind.
inline constexpr std::size_t kMaxLcdChars = 40;
using LcdCodeArray = std::array<Byte, kMaxLcdChars>;

// Characters per line for the selected item of the line-length box; any other index keeps
// the current value.
[[nodiscard]] Byte LineLengthForIndex(int index, Byte current);

// Codes the first kMaxLcdChars characters of `text` into `codes` and returns the memo text:
// "0xHH(c)" and two spaces per character, as one running text.
[[nodiscard]] std::u32string LcdMemoText(std::u32string_view text, LcdCodeArray& codes);

} // namespace codeconv
