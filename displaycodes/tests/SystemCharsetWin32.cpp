#include "SystemCharset.h"

#include <windows.h>

namespace romtables {

std::optional<char32_t> DecodeShiftJisByte(std::uint8_t byte) {
    constexpr UINT kShiftJisCodePage = 932;
    const char in = static_cast<char>(byte);
    wchar_t out[4] = {};
    const int length = MultiByteToWideChar(kShiftJisCodePage, MB_ERR_INVALID_CHARS, &in, 1, out, 4);
    // Every single byte the code page takes is one character of the Basic Multilingual Plane.
    if (length != 1) {
        return std::nullopt;
    }
    return static_cast<char32_t>(out[0]);
}

} // namespace romtables
