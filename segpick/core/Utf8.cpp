/*
 * Converts between UTF-8 bytes and single character codes. DecodeUtf8 takes the expected length,
 * the first bits and the lower bound from LeadOf, adds the continuation bytes and then checks the
 * range. AppendUtf8 goes the other way and checks nothing itself.
 */
#include "core/Utf8.h"

#include <cstdint>

namespace segpick {
namespace {

struct Lead {
    std::size_t length; // 0: the byte starts no character
    char32_t bits;      // the code's bits that the byte holds
    char32_t least;     // the smallest code of this length: anything below is overlong
};

[[nodiscard]] constexpr Lead LeadOf(std::uint8_t byte) {
    if (byte < 0x80) {
        return {1, byte, 0};
    }
    if ((byte & 0xE0) == 0xC0) {
        return {2, byte & 0x1FU, 0x80};
    }
    if ((byte & 0xF0) == 0xE0) {
        return {3, byte & 0x0FU, 0x800};
    }
    if ((byte & 0xF8) == 0xF0) {
        return {4, byte & 0x07U, 0x10000};
    }
    // Continuation bytes 0x80..0xBF and bytes from 0xF8 up land here.
    return {0, 0, 0};
}

} // namespace

char32_t DecodeUtf8(std::string_view text, std::size_t& length, bool surrogates) {
    length = 0;
    const Lead lead = text.empty() ? Lead{} : LeadOf(static_cast<std::uint8_t>(text[0]));
    // The size check must come before the loop, which reads lead.length bytes without looking for
    // the end of the text.
    if (lead.length == 0 || text.size() < lead.length) {
        return 0;
    }
    char32_t code = lead.bits;
    for (std::size_t i = 1; i < lead.length; ++i) {
        const auto next = static_cast<std::uint8_t>(text[i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3FU);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // Bytes C0 80 give code 0, below the least 0x80 for two bytes, and are refused as overlong.
    if (code < lead.least || code > 0x10FFFF || (surrogate && !surrogates)) {
        return 0;
    }
    // Set only on success: a result of 0 with length 1 is a real U+0000, with length 0 a failure.
    length = lead.length;
    return code;
}

void AppendUtf8(std::string& out, char32_t code) {
    auto byte = [&out](char32_t value) {
        out += static_cast<char>(static_cast<std::uint8_t>(value));
    };
    if (code < 0x80) {
        byte(code);
    } else if (code < 0x800) {
        byte(0xC0 | (code >> 6));
        byte(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // U+20AC becomes E2 82 AC.
        byte(0xE0 | (code >> 12));
        byte(0x80 | ((code >> 6) & 0x3F));
        byte(0x80 | (code & 0x3F));
    } else {
        byte(0xF0 | (code >> 18));
        byte(0x80 | ((code >> 12) & 0x3F));
        byte(0x80 | ((code >> 6) & 0x3F));
        byte(0x80 | (code & 0x3F));
    }
}

} // namespace segpick
