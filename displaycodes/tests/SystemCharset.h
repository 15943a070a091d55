#pragma once

// The system's own decoders of standard character sets, an authority apart from the project's
// tables.

#include <cstdint>
#include <optional>

namespace romtables {

// What the system's Shift_JIS decoder makes of one byte alone: its code point, or nullopt
// where the decoder refuses the byte (a lead byte, an unassigned one) or the system has none.
// glibc follows JIS X 0201 (0x5C is ¥, 0x7E is ‾); Windows' code page 932 reads both as ASCII.
[[nodiscard]] std::optional<char32_t> DecodeShiftJisByte(std::uint8_t byte);

} // namespace romtables
