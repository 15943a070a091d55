/*
 * Turns code bytes into source text; each byte passes through HexDigits, so single values, array
 * elements and string escapes share one two-digit form.
 */
#include "codes/HexText.h"

#include <cstddef>
#include <string_view>

namespace displaytools {

namespace {

void AppendEscape(std::string& text, std::string_view prefix, std::uint8_t code) {
    text += prefix;
    text += HexDigits(code);
}

} // namespace

std::string HexDigits(std::uint8_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // The high nibble comes first and a zero one is kept: 0x0A gives "0A".
    return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

std::string HexText(std::uint8_t value) {
    return "0x" + HexDigits(value);
}

std::string CArrayText(std::span<const std::uint8_t> codes) {
    std::string text = "{";
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // The separator is part of the prefix, so no comma trails the last code.
        AppendEscape(text, i == 0 ? "0x" : ", 0x", codes[i]);
    }
    return text + "}";
}

std::string CStringText(std::span<const std::uint8_t> codes) {
    std::string text = "\"";
    for (const std::uint8_t code : codes) {
        AppendEscape(text, "\\x", code);
    }
    return text + "\"";
}

} // namespace displaytools
