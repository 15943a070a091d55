/*
 * Builds the code label's text and finds a mask's bit number, keeping no state.
 */
#include "core/SegmentCode.h"

#include "codes/HexText.h"

namespace segpick {

std::string CodeLabelText(std::uint8_t code, bool invert) {
    const std::uint8_t shown = displaytools::ShownCode(code, invert);
    return std::to_string(shown) + ". ,   " + displaytools::HexText(shown);
}

int BitOfMask(std::uint8_t mask) {
    for (int bit = 0; bit < 8; ++bit) {
        // Equality, not a bit test: 8 gives 3, while 6 matches no single bit and falls through.
        if (mask == (1U << bit)) {
            return bit;
        }
    }
    return -1;
}

} // namespace segpick
