// The memo text and the stored codes for any run of code points the window can pass.
#include "FuzzCheck.h"
#include "core/LcdText.h"

#include "codes/Windows1251.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace codeconv;
using displaytools::ToLcdCode;
using displaytools::ToWindows1251;

namespace {

constexpr std::size_t kEntryLength = 9; // "0xHH(c)" and two spaces

// Digits the memo may use; lower case would be a different text.
[[nodiscard]] int UpperHexValue(char32_t c) {
    if (c >= U'0' && c <= U'9') {
        return static_cast<int>(c - U'0');
    }
    if (c >= U'A' && c <= U'F') {
        return static_cast<int>(c - U'A' + 10);
    }
    return -1;
}

// Codes the core must give without its tables: ASCII passes unchanged, the contiguous Russian
// block sits at 0xC0 of the code page, and nothing above U+2122 has a Windows-1251 form.
void CheckKnownCodes(char32_t cp, Byte code) {
    if (cp < 0x80) {
        FUZZ_CHECK(static_cast<char32_t>(code) == cp);
    } else if (cp >= 0x0410 && cp <= 0x044F) {
        FUZZ_CHECK(code == ToLcdCode(static_cast<Byte>(cp - 0x0410 + 0xC0)));
    } else if (cp > 0x2122) {
        FUZZ_CHECK(code == '?');
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Three bytes per code point, folded into the Unicode range. Surrogates stay in: the core
    // must cope with any value even though the window only hands it valid ones.
    std::u32string text;
    for (std::size_t i = 0; i + 3 <= size; i += 3) {
        const std::uint32_t raw =
            (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
        text += static_cast<char32_t>(raw % 0x110000);
    }
    // Slots past the text must keep what they held; fill them with something recognisable.
    const Byte filler = size > 0 ? static_cast<Byte>(data[size - 1] ^ 0x5A) : Byte{0x5A};
    LcdCodeArray codes;
    codes.fill(filler);

    const std::u32string memo = LcdMemoText(text, codes);

    const std::size_t n = text.size() < kMaxLcdChars ? text.size() : kMaxLcdChars;
    FUZZ_CHECK(memo.size() == n * kEntryLength);
    for (std::size_t p = 0; p < n; ++p) {
        const std::u32string_view entry =
            std::u32string_view(memo).substr(p * kEntryLength, kEntryLength);
        FUZZ_CHECK(entry[0] == U'0' && entry[1] == U'x');
        const int high = UpperHexValue(entry[2]);
        const int low = UpperHexValue(entry[3]);
        FUZZ_CHECK(high >= 0 && low >= 0);
        FUZZ_CHECK(entry[4] == U'(' && entry[5] == text[p] && entry[6] == U')');
        FUZZ_CHECK(entry[7] == U' ' && entry[8] == U' ');

        const auto shown = static_cast<Byte>(high * 16 + low);
        FUZZ_CHECK(shown == codes[p]);
        FUZZ_CHECK(shown == ToLcdCode(ToWindows1251(text[p])));
        CheckKnownCodes(text[p], shown);
    }
    for (std::size_t p = n; p < codes.size(); ++p) {
        FUZZ_CHECK(codes[p] == filler);
    }
    return 0;
}
