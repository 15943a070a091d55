#include "SystemCharset.h"

#include <iconv.h>

#include <array>
#include <cstdint>

namespace romtables {

std::optional<char32_t> DecodeShiftJisByte(std::uint8_t byte) {
    // UTF-32LE, not UTF-32: no byte-order mark before the character.
    iconv_t decoder = iconv_open("UTF-32LE", "SHIFT_JIS");
    // (iconv_t)-1 is the failure, compared as a number.
    if (reinterpret_cast<std::intptr_t>(decoder) == -1) {
        return std::nullopt;
    }
    char in = static_cast<char>(byte);
    std::array<unsigned char, 16> out{};
    char* inPointer = &in;
    char* outPointer = reinterpret_cast<char*>(out.data());
    std::size_t inLeft = 1;
    std::size_t outLeft = out.size();
    const std::size_t converted = iconv(decoder, &inPointer, &inLeft, &outPointer, &outLeft);
    // A byte that starts a two-byte character is left unconsumed (EINVAL): no character.
    const bool whole = converted != static_cast<std::size_t>(-1) && inLeft == 0;
    iconv_close(decoder);
    if (!whole || out.size() - outLeft != 4) {
        return std::nullopt;
    }
    char32_t point = 0;
    for (std::size_t i = 4; i-- > 0;) {
        point = (point << 8) | out[i];
    }
    return point;
}

} // namespace romtables
