#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The shapes a seven-segment digit can be set to, as segment letters: both windows' presets
// and displaycodes' digit lines read this one table.
namespace displaytools {

// The sixteen hexadecimal digits 0..F, then "-" and blank.
inline constexpr std::size_t kHexGlyphCount = 16;
inline constexpr std::size_t kGlyphCount = 18;

// Segment letters a..g of a glyph as bits 0..6 (a = bit 0); 0 past the table. No glyph has
// the dot.
[[nodiscard]] std::uint8_t GlyphLetters(std::size_t glyph);

// A code for each digit 0..F.
using DigitCodes = std::array<std::uint8_t, kHexGlyphCount>;

} // namespace displaytools
