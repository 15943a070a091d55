#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace segpick {

inline constexpr std::size_t kSegmentCount = 8;
using Masks = std::array<std::uint8_t, kSegmentCount>;

// Masks of segments A..H until the user or the settings file says otherwise.
inline constexpr Masks kInitialMasks{16, 64, 1, 8, 2, 32, 128, 4};

// Text of the code label: decimal, the separator, two upper-case hex digits.
[[nodiscard]] std::string codeLabelText(std::uint8_t code, bool invert);

[[nodiscard]] constexpr std::uint8_t toggledCode(std::uint8_t code, std::uint8_t mask) {
    return static_cast<std::uint8_t>(code ^ mask);
}

[[nodiscard]] constexpr bool segmentLit(std::uint8_t code, std::uint8_t mask) {
    return (code & mask) != 0;
}

// Bit number 0..7 of a single-bit mask; -1 for 0 or a mask with several bits.
[[nodiscard]] int maskToBit(std::uint8_t mask);

// Title the platform derives from the program file: folder dropped, cut at the
// first ".", everything after the first character in lower case.
[[nodiscard]] std::string applicationTitle(std::string_view programPath);

} // namespace segpick
