// The loader on any bytes a settings file may hold: nothing after the first byte 26 may matter,
// and no mask or flag may come from bytes that hold none.
#include "FuzzCheck.h"
#include "codes/SettingsFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace displaytools;

namespace {

constexpr char kCtrlZ = '\x1a';

[[nodiscard]] bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Settings whole = ParseSettings(text);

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
