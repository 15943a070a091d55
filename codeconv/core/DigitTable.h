#pragma once

#include "core/SevenSegment.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace codeconv {

// The glyphs a digit can be set to: the sixteen hexadecimal digits 0..F, then "-" and blank.
inline constexpr std::size_t kHexGlyphCount = 16;
inline constexpr std::size_t kGlyphCount = 18;

// Segment letters a..g of a glyph as bits 0..6 (a = bit 0).
[[nodiscard]] Byte GlyphLetters(std::size_t glyph);

// The glyph's segments as digit flags; the dot is always off.
[[nodiscard]] SegmentFlags GlyphFlags(std::size_t glyph);

using DigitTable = std::array<Byte, kHexGlyphCount>;

// The port byte of each digit 0..F for a common-cathode display, formed as the page forms it
// from all port bits 0 with the boxes' selections; the dot is off.
[[nodiscard]] DigitTable CathodeDigitTable(const BoxSelection& selection);
// The same for a common-anode display: every byte complemented.
[[nodiscard]] DigitTable AnodeDigitTable(const BoxSelection& selection);

// "{0x3F, 0x06}": a C initializer list; "{}" for no codes.
[[nodiscard]] std::string CArrayText(std::span<const Byte> codes);
// "\"\\x3F\\x06\"": a C string literal of escapes only, so no code can end an escape early.
[[nodiscard]] std::string CStringText(std::span<const Byte> codes);

} // namespace codeconv
