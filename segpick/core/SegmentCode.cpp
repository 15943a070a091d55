/*
 * Turns a segment code into label text, and a single-bit mask into its bit number.
 */
#include "core/SegmentCode.h"

#include <cstdio>

namespace segpick {

std::string HexText(std::uint8_t code) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", code);
    return text;
}

std::string CodeLabelText(std::uint8_t code, bool invert) {
    const std::uint8_t shown = ShownCode(code, invert);
    return std::to_string(shown) + ". ,   " + HexText(shown);
}

int BitOfMask(std::uint8_t mask) {
    for (int bit = 0; bit < 8; ++bit) {
        // Only exact powers of two match: 8 returns 3, while 0 and 6 equal none of them.
        if (mask == (1U << bit)) {
            return bit;
        }
    }
    return -1;
}

} // namespace segpick
