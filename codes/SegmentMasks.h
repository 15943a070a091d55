#pragma once

#include "codes/DigitGlyphs.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The picker's wiring: a mask of port bits for each segment A..H (A..G the letters a..g, H the
// dot), a code the OR of its lit segments' masks, and "Invert" for a common anode. Its
// settings file keeps the masks (SettingsFile.h), and displaycodes reads them from there.
namespace displaytools {

inline constexpr std::size_t kSegmentCount = 8;
using Masks = std::array<std::uint8_t, kSegmentCount>;

// The value the display shows for a code: its complement when "Invert" is checked.
[[nodiscard]] constexpr std::uint8_t ShownCode(std::uint8_t code, bool invert) {
    return invert ? static_cast<std::uint8_t>(~code) : code;
}

// The OR of the masks of the glyph's segments.
[[nodiscard]] std::uint8_t GlyphCode(const Masks& masks, std::size_t glyph);

// The code of each digit 0..F, complemented as the display shows it when inverted.
[[nodiscard]] DigitCodes MaskDigitTable(const Masks& masks, bool invert);

} // namespace displaytools
