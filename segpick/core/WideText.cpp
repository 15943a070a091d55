/*
 * Converts text between UTF-16 and UTF-8 one code at a time, through DecodeUtf8 and AppendUtf8.
 * Surrogate pairs are joined and split here, while a lone surrogate passes through as a code of
 * its own.
 */
#include "core/WideText.h"

#include "core/Utf8.h"

#include <cstdint>

namespace segpick {
namespace {

[[nodiscard]] bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

[[nodiscard]] bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void AppendUtf16(std::u16string& out, char32_t code) {
    if (code >= 0x10000) {
        // Twenty bits remain after the subtraction, ten for each half: 0x1F600 leaves 0xF600,
        // which gives D83D and DE00.
        code -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (code >> 10));
        out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
        out += static_cast<char16_t>(code);
    }
}

} // namespace

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        // The bound is tested before the next unit is read, so a high surrogate at the end stays
        // lone.
        if (IsHighSurrogate(code) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, code);
    }
    return out;
}

std::optional<std::u16string> ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    while (!text.empty()) {
        std::size_t length = 0;
        const char32_t code = DecodeUtf8(text, length, /*surrogates=*/true);
        // The length marks failure, not the code, since U+0000 also decodes to 0.
        if (length == 0) {
            return std::nullopt;
        }
        AppendUtf16(out, code);
        text.remove_prefix(length);
    }
    return out;
}

} // namespace segpick
