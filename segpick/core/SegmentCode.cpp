#include "core/SegmentCode.h"

#include <cstdio>

namespace segpick {

std::string CodeLabelText(std::uint8_t code, bool invert) {
    const unsigned shown = invert ? 255U - code : code;
    char text[16];
    std::snprintf(text, sizeof text, "%u. ,   0x%02X", shown, shown);
    return text;
}

int BitOfMask(std::uint8_t mask) {
    for (int bit = 0; bit < 8; ++bit) {
        if (mask == (1U << bit)) {
            return bit;
        }
    }
    return -1;
}

} // namespace segpick
