#pragma once

#include "core/Byte.h"

#include <string>

namespace codeconv {

// "0x" and two upper-case hexadecimal digits.
[[nodiscard]] std::string HexText(Byte value);
// Two upper-case hexadecimal digits.
[[nodiscard]] std::string HexDigits(Byte value);

} // namespace codeconv
