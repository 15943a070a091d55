// The loader on any bytes a settings file may hold: the result must not depend on how the
// bytes arrive, and nothing after the first byte 26 may matter.
#include "FuzzCheck.h"
#include "core/SettingsFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

using namespace segpick;

namespace {

constexpr char kCtrlZ = '\x1a';

// Hands the text out in small pieces whose sizes come from the text itself, the way a pipe
// or a slow disk might.
class ChunkedSource final : public ByteSource {
public:
    ChunkedSource(std::string_view text, std::size_t maxChunk) : m_text(text), m_max(maxChunk) {}

    [[nodiscard]] std::size_t Read(std::uint8_t* buffer, std::size_t capacity) override {
        FUZZ_CHECK(capacity > 0);
        FUZZ_CHECK(!m_saidEnd); // 0 was the end; asking again would block a real pipe
        const auto pick = m_pos < m_text.size() ? static_cast<std::uint8_t>(m_text[m_pos]) : 0U;
        const std::size_t want = 1 + (pick + m_calls++) % m_max;
        const std::size_t count = std::min({want, capacity, m_text.size() - m_pos});
        std::memcpy(buffer, m_text.data() + m_pos, count);
        m_pos += count;
        m_saidEnd = count == 0;
        return count;
    }

private:
    std::string_view m_text;
    std::size_t m_max;
    std::size_t m_pos = 0;
    std::size_t m_calls = 0;
    bool m_saidEnd = false;
};

[[nodiscard]] bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Settings whole = ParseSettings(text);

    for (const std::size_t maxChunk : {1U, 3U, 17U}) {
        ChunkedSource source(text, maxChunk);
        FUZZ_CHECK(ParseSettings(source) == whole);
    }

    const std::string_view beforeEnd = text.substr(0, text.find(kCtrlZ));
    FUZZ_CHECK(ParseSettings(beforeEnd) == whole);

    // A mask or the flag cannot come from nowhere.
    const bool anyMask =
        std::any_of(whole.masks.begin(), whole.masks.end(), [](std::uint8_t m) { return m != 0; });
    if (anyMask) {
        FUZZ_CHECK(std::any_of(beforeEnd.begin(), beforeEnd.end(), IsHexDigit));
    }
    if (whole.invert) {
        FUZZ_CHECK(beforeEnd.find_first_of("Tt") != std::string_view::npos);
    }
    return 0;
}
