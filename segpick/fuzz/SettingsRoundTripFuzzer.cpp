// Settings built from the input: the saved text must have the file's exact layout, and loading
// it, or any hand-edited spelling of the same values, must give them back.
#include "FuzzCheck.h"
#include "codes/SettingsFile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

using namespace displaytools;

namespace {

constexpr std::size_t kFieldWidth = 4;
constexpr std::size_t kMaxToken = 32;

void CheckLayout(const Settings& settings, const std::string& text) {
    const std::string flagLine = settings.invert ? "TRUE\r\n" : "FALSE\r\n";
    const std::size_t line1 = kFieldWidth * kSegmentCount;
    FUZZ_CHECK(text.size() == line1 + 2 + flagLine.size());
    for (std::size_t i = 0; i < kSegmentCount; ++i) {
        const std::string field = text.substr(kFieldWidth * i, kFieldWidth);
        const std::size_t digits = field.find_first_not_of(' ');
        FUZZ_CHECK(digits != std::string::npos);
        FUZZ_CHECK(field.find_first_not_of("0123456789", digits) == std::string::npos);
        FUZZ_CHECK(field[digits] != '0' || digits == kFieldWidth - 1); // no leading zeros
        FUZZ_CHECK(std::stoul(field.substr(digits)) == settings.masks[i]);
    }
    FUZZ_CHECK(text.compare(line1, 2, "\r\n") == 0);
    FUZZ_CHECK(text.compare(line1 + 2, std::string::npos, flagLine) == 0);
}

// A byte of `fdp` taken as a blank other than CR and byte 26 (the end of the data).
[[nodiscard]] char InlineBlank(FuzzedDataProvider& fdp) {
    const auto c = fdp.ConsumeIntegralInRange<int>(0, 30);
    return static_cast<char>(c == '\r' ? ' ' : c >= 26 ? c + 1 : c);
}

[[nodiscard]] std::string Hex(std::uint32_t value, bool upper) {
    static constexpr char kUpper[] = "0123456789ABCDEF";
    static constexpr char kLower[] = "0123456789abcdef";
    std::string digits;
    do {
        digits.insert(digits.begin(), (upper ? kUpper : kLower)[value % 16]);
        value /= 16;
    } while (value != 0);
    return digits;
}

// One of the spellings the loader accepts for a mask: decimal with an optional sign, a negative
// number with the same low byte, or hex with any of its prefixes; leading zeros allowed.
[[nodiscard]] std::string Spell(FuzzedDataProvider& fdp, std::uint8_t mask) {
    std::string sign;
    std::string digits;
    switch (fdp.ConsumeIntegralInRange(0, 3)) {
    case 0:
        sign = fdp.ConsumeBool() ? "+" : "";
        digits = std::to_string(mask + 256U * fdp.ConsumeIntegralInRange(0U, 0x7FFFFFU));
        break;
    case 1: {
        const std::uint32_t k = fdp.ConsumeIntegralInRange(mask == 0 ? 0U : 1U, 0x800000U);
        sign = "-";
        digits = std::to_string(256U * k - mask);
        break;
    }
    default: {
        static constexpr const char* kPrefixes[] = {"0x", "0X", "$", "x", "X"};
        sign = kPrefixes[fdp.ConsumeIntegralInRange(0, 4)];
        digits = Hex(mask + 256U * fdp.ConsumeIntegralInRange(0U, 0xFFFFFFU), fdp.ConsumeBool());
        break;
    }
    }
    const std::size_t room = kMaxToken - sign.size() - digits.size();
    return sign + std::string(fdp.ConsumeIntegralInRange<std::size_t>(0, room), '0') + digits;
}

// The settings written the way a person might edit the file: any blanks, line breaks between
// the numbers, other spellings, a remark after the eighth number and a flag word of any case.
[[nodiscard]] std::string HandEdited(FuzzedDataProvider& fdp, const Settings& settings) {
    std::string text;
    for (const std::uint8_t mask : settings.masks) {
        const std::size_t blanks = fdp.ConsumeIntegralInRange<std::size_t>(text.empty() ? 0 : 1, 3);
        for (std::size_t b = 0; b < blanks; ++b) {
            text += fdp.ConsumeBool() ? '\r' : InlineBlank(fdp); // CR between numbers is a blank
        }
        text += Spell(fdp, mask);
    }
    if (fdp.ConsumeBool()) {
        text += InlineBlank(fdp);
        for (char c : fdp.ConsumeBytesAsString(fdp.ConsumeIntegralInRange<std::size_t>(0, 12))) {
            text += c == '\r' || c == '\x1a' ? '\n' : c; // a lone LF does not end the line
        }
    }
    text += fdp.ConsumeBool() ? "\r\n" : "\r";
    if (settings.invert) {
        text += fdp.ConsumeBool() ? 't' : 'T';
    } else if (fdp.ConsumeBool()) {
        // An LF here would still belong to the line end, making the next character the flag.
        const char first = fdp.ConsumeIntegral<char>();
        text += first == 'T' || first == 't' || first == '\n' ? 'F' : first;
    } else {
        return text; // the file may end before the flag line
    }
    return text + fdp.ConsumeRandomLengthString(16);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider fdp(data, size);
    Settings settings;
    for (std::uint8_t& mask : settings.masks) {
        mask = fdp.ConsumeIntegral<std::uint8_t>();
    }
    settings.invert = fdp.ConsumeBool();

    const std::string saved = FormatSettings(settings);
    CheckLayout(settings, saved);
    FUZZ_CHECK(ParseSettings(saved) == settings);
    // Whatever follows the flag line cannot change what was saved.
    const std::string tail = fdp.ConsumeRandomLengthString(64);
    FUZZ_CHECK(ParseSettings(saved + tail) == settings);

    FUZZ_CHECK(ParseSettings(HandEdited(fdp, settings)) == settings);
    return 0;
}
