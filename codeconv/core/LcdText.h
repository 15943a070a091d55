#pragma once

#include "core/Byte.h"

#include <array>
#include <string>
#include <string_view>

namespace codeconv {

// The LCD code of a Windows-1251 byte: the 66 Russian letters are remapped, everything else
// passes unchanged. One lookup, never chained.
[[nodiscard]] Byte ToLcdCode(Byte cp1251);

// The Windows-1251 byte of a Unicode code point; "?" for one the code page cannot hold.
[[nodiscard]] Byte ToWindows1251(char32_t codePoint);

// The Unicode code point of a Windows-1251 byte; U+0000 for 0x98, the one byte it leaves
// unassigned.
[[nodiscard]] char32_t FromWindows1251(Byte cp1251);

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
