#include "codes/SettingsFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace displaytools {
namespace {

constexpr char kCtrlZ = 26;
constexpr std::size_t kMaxToken = 32;

// Bytes 0 to 32 separate the numbers; high bytes belong to the tokens.
[[nodiscard]] bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

[[nodiscard]] int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

[[nodiscard]] std::optional<std::uint32_t> ParseHex(std::string_view digits) {
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int digit = HexValue(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<std::uint64_t>(digit);
        if (value > 0xFFFFFFFFU) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(value);
}

[[nodiscard]] std::optional<std::uint32_t> ParseDecimal(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    const std::uint64_t limit = negative ? 0x80000000U : 0x7FFFFFFFU;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > limit) {
            return std::nullopt;
        }
    }
    // Two's complement keeps the low bits of a negative number right.
    const auto bits = static_cast<std::uint32_t>(value);
    return negative ? static_cast<std::uint32_t>(0U - bits) : bits;
}

// The 32-bit pattern of a token, or nothing when it is not a number.
[[nodiscard]] std::optional<std::uint32_t> ParseToken(std::string_view token) {
    if (token.starts_with("0x") || token.starts_with("0X")) {
        return ParseHex(token.substr(2));
    }
    if (token.starts_with('$') || token.starts_with('x') || token.starts_with('X')) {
        return ParseHex(token.substr(1));
    }
    return ParseDecimal(token);
}

// The next number from the front of `rest`, which loses it and the blanks before it.
[[nodiscard]] std::uint8_t ReadMask(std::string_view& rest) {
    rest.remove_prefix(
        static_cast<std::size_t>(std::ranges::find_if_not(rest, IsBlank) - rest.begin()));
    // The blank that ends the token stays unread, and so does all after its 32nd byte.
    const std::string_view head = rest.substr(0, kMaxToken);
    const std::string_view token = head.substr(
        0, static_cast<std::size_t>(std::ranges::find_if(head, IsBlank) - head.begin()));
    rest.remove_prefix(token.size());
    // A token that is no number counts as a missing one, and so does no token at all.
    const auto value = ParseToken(token).value_or(0);
    return static_cast<std::uint8_t>(value & 0xFFU);
}

// Up to and including the next CR, and an LF right after it; a lone LF does
// not end a line.
void SkipLine(std::string_view& rest) {
    const std::size_t cr = rest.find('\r');
    rest.remove_prefix(cr == std::string_view::npos ? rest.size() : cr + 1);
    if (rest.starts_with('\n')) {
        rest.remove_prefix(1);
    }
}

} // namespace

std::string FormatSettings(const Settings& settings) {
    std::string text;
    char field[8];
    for (const std::uint8_t mask : settings.masks) {
        std::snprintf(field, sizeof field, "%4u", static_cast<unsigned>(mask));
        text += field;
    }
    text += "\r\n";
    text += settings.invert ? "TRUE" : "FALSE";
    text += "\r\n";
    return text;
}

Settings ParseSettings(std::string_view bytes) {
    // Byte 26 ends the data for good, like the real end, wherever it turns up.
    std::string_view rest = bytes.substr(0, bytes.find(kCtrlZ));
    Settings settings;
    for (std::uint8_t& mask : settings.masks) {
        mask = ReadMask(rest);
    }
    SkipLine(rest);
    // Only the flag line's first character decides; the rest cannot change it.
    settings.invert = rest.starts_with('T') || rest.starts_with('t');
    return settings;
}

} // namespace displaytools
