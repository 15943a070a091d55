#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace segpick {

inline constexpr std::size_t kSegmentCount = 8;
using Masks = std::array<std::uint8_t, kSegmentCount>;

// Masks of segments A..H until the user or the settings file says otherwise.
inline constexpr Masks kInitialMasks{16, 64, 1, 8, 2, 32, 128, 4};

// The value the display shows for a code: its complement when "Invert" is checked.
[[nodiscard]] constexpr std::uint8_t ShownCode(std::uint8_t code, bool invert) {
    return invert ? static_cast<std::uint8_t>(~code) : code;
}

// "0x7B": the prefix and two upper-case hexadecimal digits.
[[nodiscard]] std::string HexText(std::uint8_t code);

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
