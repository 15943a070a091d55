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

// The bits of the segment letters in a glyph, for tables of glyphs written by their letters.
namespace segment_letters {
inline constexpr std::uint8_t A = 1U << 0;
inline constexpr std::uint8_t B = 1U << 1;
inline constexpr std::uint8_t C = 1U << 2;
inline constexpr std::uint8_t D = 1U << 3;
inline constexpr std::uint8_t E = 1U << 4;
inline constexpr std::uint8_t F = 1U << 5;
inline constexpr std::uint8_t G = 1U << 6;
} // namespace segment_letters

// A code for each digit 0..F.
using DigitCodes = std::array<std::uint8_t, kHexGlyphCount>;

} // namespace displaytools
