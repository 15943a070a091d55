#pragma once

#include "core/SegmentCode.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace segpick {

// The glyphs a digit can be set to: the sixteen hexadecimal digits 0..F, then "-" and blank.
inline constexpr std::size_t kHexGlyphCount = 16;
inline constexpr std::size_t kGlyphCount = 18;

// The glyph's segments A..G as bits 0..6 (A = bit 0); H, the dot, is never part of one.
[[nodiscard]] std::uint8_t GlyphSegments(std::size_t glyph);

// The OR of the masks of the glyph's segments.
[[nodiscard]] std::uint8_t GlyphCode(const Masks& masks, std::size_t glyph);

using DigitCodes = std::array<std::uint8_t, kHexGlyphCount>;

// The code of each digit 0..F, complemented as the display shows it when inverted.
[[nodiscard]] DigitCodes DigitTable(const Masks& masks, bool invert);

// "{0x7B, 0x41}": a C initializer list; "{}" for no codes.
[[nodiscard]] std::string CArrayText(std::span<const std::uint8_t> codes);

} // namespace segpick
