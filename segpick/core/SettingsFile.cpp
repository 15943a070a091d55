#include "core/SettingsFile.h"

#include "core/FileSystem.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace segpick {
namespace {

constexpr int kEnd = -1;
constexpr std::uint8_t kCtrlZ = 26;
constexpr std::size_t kMaxToken = 32;

// Buffered reader with one byte of look-ahead. Byte 26 ends the data for good,
// like the real end, wherever it turns up.
class Reader {
public:
    explicit Reader(ByteSource& source) : m_source(source) {}

    [[nodiscard]] int Peek() {
        if (m_ended) {
            return kEnd;
        }
        if (m_pos == m_len && !Refill()) {
            return kEnd;
        }
        if (m_buffer[m_pos] == kCtrlZ) {
            m_ended = true;
            return kEnd;
        }
        return m_buffer[m_pos];
    }

    void Advance() { ++m_pos; }

    // Passes over bytes up to the next CR (left unread) or the end of the data, a buffer at a
    // time, so a huge line costs no more than a copy.
    void SkipToCr() {
        while (Peek() != kEnd) {
            const std::uint8_t* begin = m_buffer.data() + m_pos;
            const std::uint8_t* end = m_buffer.data() + m_len;
            const std::uint8_t* stop =
                std::find_if(begin, end, [](std::uint8_t c) { return c == '\r' || c == kCtrlZ; });
            m_pos += static_cast<std::size_t>(stop - begin);
            if (stop != end) {
                return; // Peek() now sees the CR, or byte 26 ends the data
            }
        }
    }

    // Passes over blanks (bytes 0 to 32 but 26) a buffer at a time, so a file of zeros or
    // spaces costs no more than a copy.
    void SkipBlanks() {
        while (Peek() != kEnd) {
            const std::uint8_t* begin = m_buffer.data() + m_pos;
            const std::uint8_t* end = m_buffer.data() + m_len;
            const std::uint8_t* stop =
                std::find_if(begin, end, [](std::uint8_t c) { return c > 32 || c == kCtrlZ; });
            m_pos += static_cast<std::size_t>(stop - begin);
            if (stop != end) {
                return; // Peek() now sees the token, or byte 26 ends the data
            }
        }
    }

private:
    [[nodiscard]] bool Refill() {
        m_pos = 0;
        m_len = m_source.Read(m_buffer.data(), m_buffer.size());
        m_ended = m_len == 0;
        return !m_ended;
    }

    ByteSource& m_source;
    std::array<std::uint8_t, std::size_t{64} * 1024> m_buffer{};
    std::size_t m_pos = 0;
    std::size_t m_len = 0;
    bool m_ended = false;
};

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

[[nodiscard]] std::uint8_t ReadMask(Reader& in) {
    in.SkipBlanks();
    if (in.Peek() == kEnd) {
        return 0;
    }
    char token[kMaxToken];
    std::size_t length = 0;
    // The blank that ends the token stays unread.
    while (length < kMaxToken && in.Peek() > 32) {
        token[length++] = static_cast<char>(in.Peek());
        in.Advance();
    }
    // A token that is no number counts as a missing one.
    const auto value = ParseToken(std::string_view(token, length)).value_or(0);
    return static_cast<std::uint8_t>(value & 0xFFU);
}

// Up to and including the next CR, and an LF right after it; a lone LF does
// not end a line.
void SkipLine(Reader& in) {
    in.SkipToCr();
    if (in.Peek() == '\r') {
        in.Advance();
        if (in.Peek() == '\n') {
            in.Advance();
        }
    }
}

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view text) : m_rest(text) {}

    [[nodiscard]] std::size_t Read(std::uint8_t* buffer, std::size_t capacity) override {
        const std::size_t count = std::min(capacity, m_rest.size());
        std::memcpy(buffer, m_rest.data(), count);
        m_rest.remove_prefix(count);
        return count;
    }

private:
    std::string_view m_rest;
};

// Ends the data after `limit` bytes of another source.
class LimitedSource final : public ByteSource {
public:
    LimitedSource(ByteSource& source, std::size_t limit) : m_source(source), m_left(limit) {}

    [[nodiscard]] std::size_t Read(std::uint8_t* buffer, std::size_t capacity) override {
        if (m_left == 0) {
            return 0;
        }
        const std::size_t got = m_source.Read(buffer, std::min(capacity, m_left));
        m_left -= got;
        return got;
    }

private:
    ByteSource& m_source;
    std::size_t m_left;
};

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

Settings ParseSettings(ByteSource& source) {
    Reader in(source);
    Settings settings;
    for (std::uint8_t& mask : settings.masks) {
        mask = ReadMask(in);
    }
    SkipLine(in);
    // Only the flag line's first character decides; the rest cannot change it.
    const int first = in.Peek();
    settings.invert = first == 'T' || first == 't';
    return settings;
}

Settings ParseSettings(std::string_view text) {
    MemorySource source(text);
    return ParseSettings(source);
}

std::optional<Settings> LoadSettingsFile(const std::string& path) {
    const auto file = OpenRegularFile(path);
    if (!file) {
        return std::nullopt;
    }
    LimitedSource source(*file, kSettingsDataLimit);
    return ParseSettings(source);
}

bool SaveSettingsFile(const std::string& path, const Settings& settings) {
    return WriteFileAtomically(path, FormatSettings(settings));
}

} // namespace segpick
