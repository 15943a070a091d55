/*
 * Splits a byte into high and low four bits, so 10 gives "0A".
 */
#include "core/HexText.h"

namespace codeconv {

std::string HexDigits(Byte value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

std::string HexText(Byte value) {
    return "0x" + HexDigits(value);
}

} // namespace codeconv
