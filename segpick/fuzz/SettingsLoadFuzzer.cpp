// The loader on any bytes a settings file may hold: the result must not depend on how the
// bytes arrive, and nothing after the first byte 26 may matter.
#include "FuzzCheck.h"
#include "SettingsFile.h"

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
    ChunkedSource(std::string_view text, std::size_t maxChunk) : text_(text), max_(maxChunk) {}

    [[nodiscard]] std::size_t read(std::uint8_t* buffer, std::size_t capacity) override {
        FUZZ_CHECK(capacity > 0);
        FUZZ_CHECK(!saidEnd_); // 0 was the end; asking again would block a real pipe
        const auto pick = pos_ < text_.size() ? static_cast<std::uint8_t>(text_[pos_]) : 0U;
        const std::size_t want = 1 + (pick + calls_++) % max_;
        const std::size_t count = std::min({want, capacity, text_.size() - pos_});
        std::memcpy(buffer, text_.data() + pos_, count);
        pos_ += count;
        saidEnd_ = count == 0;
        return count;
    }

private:
    std::string_view text_;
    std::size_t max_;
    std::size_t pos_ = 0;
    std::size_t calls_ = 0;
    bool saidEnd_ = false;
};

[[nodiscard]] bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Settings whole = parseSettings(text);

    for (const std::size_t maxChunk : {1U, 3U, 17U}) {
        ChunkedSource source(text, maxChunk);
        FUZZ_CHECK(parseSettings(source) == whole);
    }

    const std::string_view beforeEnd = text.substr(0, text.find(kCtrlZ));
    FUZZ_CHECK(parseSettings(beforeEnd) == whole);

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
