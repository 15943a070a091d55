#pragma once

#include <cstdint>
#include <span>
#include <string>

// Codes as the firmware's sources write them: upper-case hexadecimal, C arrays and strings.
namespace displaytools {

// "0x" and two upper-case hexadecimal digits.
[[nodiscard]] std::string HexText(std::uint8_t value);
// Two upper-case hexadecimal digits.
[[nodiscard]] std::string HexDigits(std::uint8_t value);

// "{0x3F, 0x06}": a C initializer list; "{}" for no codes.
[[nodiscard]] std::string CArrayText(std::span<const std::uint8_t> codes);
// "\"\\x3F\\x06\"": a C string literal of escapes only, so no code can end an escape early.
[[nodiscard]] std::string CStringText(std::span<const std::uint8_t> codes);

} // namespace displaytools
