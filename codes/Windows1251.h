#pragma once

#include <cstdint>

// Windows-1251, the converter's code page, and the codes of its Russian letters on the
// Cyrillic character generator.
namespace displaytools {

// The LCD code of a Windows-1251 byte on the Cyrillic ROM: the 66 Russian letters are
// remapped, everything else passes unchanged. One lookup, never chained.
[[nodiscard]] std::uint8_t ToLcdCode(std::uint8_t cp1251);

// The Windows-1251 byte of a Unicode code point; "?" for one the code page cannot hold.
[[nodiscard]] std::uint8_t ToWindows1251(char32_t codePoint);

// The Unicode code point of a Windows-1251 byte; U+0000 for 0x98, the one byte it leaves
// unassigned.
[[nodiscard]] char32_t FromWindows1251(std::uint8_t cp1251);

} // namespace displaytools
