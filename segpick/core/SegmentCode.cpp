#include "SegmentCode.h"

#include "LowerCase.h"

#include <cstdio>

namespace segpick {

std::string codeLabelText(std::uint8_t code, bool invert) {
    const unsigned shown = invert ? 255U - code : code;
    char text[16];
    std::snprintf(text, sizeof text, "%u. ,   0x%02X", shown, shown);
    return text;
}

int maskToBit(std::uint8_t mask) {
    for (int bit = 0; bit < 8; ++bit) {
        if (mask == (1U << bit)) {
            return bit;
        }
    }
    return -1;
}

std::string applicationTitle(std::string_view programPath) {
    std::string_view name = programPath;
    if (const auto slash = name.find_last_of('/'); slash != std::string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    name = name.substr(0, name.find('.'));
    const std::size_t first = utf8CharLength(name);
    return std::string(name.substr(0, first)) + lowerCaseUtf8(name.substr(first));
}

} // namespace segpick
