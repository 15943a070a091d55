#pragma once

#include "codes/SegmentMasks.h"

#include <array>
#include <cstdint>
#include <string>

namespace segpick {

// The masks of segments A..H are the picker's wiring, which its settings file keeps and
// displaycodes reads (codes/SegmentMasks.h).
using displaytools::kSegmentCount;
using displaytools::Masks;

// Masks of segments A..H until the user or the settings file says otherwise.
inline constexpr Masks kInitialMasks{16, 64, 1, 8, 2, 32, 128, 4};

// Text of the code label: the shown value in decimal, the separator, then in hexadecimal.
[[nodiscard]] std::string CodeLabelText(std::uint8_t code, bool invert);

[[nodiscard]] constexpr std::uint8_t ToggledCode(std::uint8_t code, std::uint8_t mask) {
    return static_cast<std::uint8_t>(code ^ mask);
}

[[nodiscard]] constexpr bool IsSegmentLit(std::uint8_t code, std::uint8_t mask) {
    return (code & mask) != 0;
}

// Bit number 0..7 of a single-bit mask; -1 for 0 or a mask with several bits.
[[nodiscard]] int BitOfMask(std::uint8_t mask);

} // namespace segpick
