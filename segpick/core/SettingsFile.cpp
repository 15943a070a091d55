#include "SettingsFile.h"

#include "FileSystem.h"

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
    explicit Reader(ByteSource& source) : source_(source) {}

    [[nodiscard]] int peek() {
        if (ended_) {
            return kEnd;
        }
        if (pos_ == len_ && !refill()) {
            return kEnd;
        }
        if (buffer_[pos_] == kCtrlZ) {
            ended_ = true;
            return kEnd;
        }
        return buffer_[pos_];
    }

    void advance() { ++pos_; }

    // Passes over bytes up to the next CR (left unread) or the end of the data, a buffer at a
    // time, so a huge line costs no more than a copy.
    void skipToCr() {
        while (peek() != kEnd) {
            const std::uint8_t* begin = buffer_.data() + pos_;
            const std::uint8_t* end = buffer_.data() + len_;
            const std::uint8_t* stop =
                std::find_if(begin, end, [](std::uint8_t c) { return c == '\r' || c == kCtrlZ; });
            pos_ += static_cast<std::size_t>(stop - begin);
            if (stop != end) {
                return; // peek() now sees the CR, or byte 26 ends the data
            }
        }
    }

    // Passes over blanks (bytes 0 to 32 but 26) a buffer at a time, so a file of zeros or
    // spaces costs no more than a copy.
    void skipBlanks() {
        while (peek() != kEnd) {
            const std::uint8_t* begin = buffer_.data() + pos_;
            const std::uint8_t* end = buffer_.data() + len_;
            const std::uint8_t* stop =
                std::find_if(begin, end, [](std::uint8_t c) { return c > 32 || c == kCtrlZ; });
            pos_ += static_cast<std::size_t>(stop - begin);
            if (stop != end) {
                return; // peek() now sees the token, or byte 26 ends the data
            }
        }
    }

private:
    [[nodiscard]] bool refill() {
        pos_ = 0;
        len_ = source_.read(buffer_.data(), buffer_.size());
        ended_ = len_ == 0;
        return !ended_;
    }

    ByteSource& source_;
    std::array<std::uint8_t, 64 * 1024> buffer_{};
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool ended_ = false;
};

[[nodiscard]] int hexValue(char c) {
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

[[nodiscard]] std::optional<std::uint32_t> parseHex(std::string_view digits) {
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int digit = hexValue(c);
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

[[nodiscard]] std::optional<std::uint32_t> parseDecimal(std::string_view text) {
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
[[nodiscard]] std::optional<std::uint32_t> parseToken(std::string_view token) {
    if (token.starts_with("0x") || token.starts_with("0X")) {
        return parseHex(token.substr(2));
    }
    if (token.starts_with('$') || token.starts_with('x') || token.starts_with('X')) {
        return parseHex(token.substr(1));
    }
    return parseDecimal(token);
}

[[nodiscard]] std::uint8_t readMask(Reader& in) {
    in.skipBlanks();
    if (in.peek() == kEnd) {
        return 0;
    }
    char token[kMaxToken];
    std::size_t length = 0;
    // The blank that ends the token stays unread.
    while (length < kMaxToken && in.peek() > 32) {
        token[length++] = static_cast<char>(in.peek());
        in.advance();
    }
    // A token that is no number counts as a missing one.
    const auto value = parseToken(std::string_view(token, length)).value_or(0);
    return static_cast<std::uint8_t>(value & 0xFFU);
}

// Up to and including the next CR, and an LF right after it; a lone LF does
// not end a line.
void skipLine(Reader& in) {
    in.skipToCr();
    if (in.peek() == '\r') {
        in.advance();
        if (in.peek() == '\n') {
            in.advance();
        }
    }
}

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view text) : rest_(text) {}

    [[nodiscard]] std::size_t read(std::uint8_t* buffer, std::size_t capacity) override {
        const std::size_t count = std::min(capacity, rest_.size());
        std::memcpy(buffer, rest_.data(), count);
        rest_.remove_prefix(count);
        return count;
    }

private:
    std::string_view rest_;
};

// Ends the data after `limit` bytes of another source.
class LimitedSource final : public ByteSource {
public:
    LimitedSource(ByteSource& source, std::size_t limit) : source_(source), left_(limit) {}

    [[nodiscard]] std::size_t read(std::uint8_t* buffer, std::size_t capacity) override {
        if (left_ == 0) {
            return 0;
        }
        const std::size_t got = source_.read(buffer, std::min(capacity, left_));
        left_ -= got;
        return got;
    }

private:
    ByteSource& source_;
    std::size_t left_;
};

#if defined(_WIN32)
constexpr const char* kFolderSeparators = "/\\";
#else
constexpr const char* kFolderSeparators = "/";
#endif

} // namespace

std::string settingsPathFor(std::string_view programPath) {
    const auto slash = programPath.find_last_of(kFolderSeparators);
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const auto dot = programPath.find_last_of('.');
    const bool hasExtension = dot != std::string_view::npos && dot >= nameStart;
    std::string path(programPath.substr(0, hasExtension ? dot : programPath.size()));
    return path + ".sav";
}

std::string formatSettings(const Settings& settings) {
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

Settings parseSettings(ByteSource& source) {
    Reader in(source);
    Settings settings;
    for (std::uint8_t& mask : settings.masks) {
        mask = readMask(in);
    }
    skipLine(in);
    // Only the flag line's first character decides; the rest cannot change it.
    const int first = in.peek();
    settings.invert = first == 'T' || first == 't';
    return settings;
}

Settings parseSettings(std::string_view text) {
    MemorySource source(text);
    return parseSettings(source);
}

std::optional<Settings> loadSettingsFile(const std::string& path) {
    const auto file = openRegularFile(path);
    if (!file) {
        return std::nullopt;
    }
    LimitedSource source(*file, kSettingsDataLimit);
    return parseSettings(source);
}

bool saveSettingsFile(const std::string& path, const Settings& settings) {
    return writeFileAtomically(path, formatSettings(settings));
}

} // namespace segpick
