// The LCD converter alone, over texts made from any bytes: the first byte picks the ROM and
// the options; the rest is read as UTF-8 (a byte that starts no character is the character
// of its value), a message a line, and a line of a form feed alone starts another screen.
#include "FuzzCheck.h"
#include "lcd/CgramFont.h"
#include "lcd/LcdConvert.h"
#include "lcd/Lookalikes.h"
#include "output/LcdOutput.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace displaycodes;

namespace {

// One character of `bytes` at `i`, which moves past it.
char32_t NextCharacter(const std::uint8_t* bytes, std::size_t size, std::size_t& i) {
    const std::uint8_t lead = bytes[i++];
    std::size_t length = 0;
    char32_t c = lead;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 1;
        c = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 2;
        c = lead & 0x0FU;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 3;
        c = lead & 0x07U;
    }
    if (length == 0 || size - i < length) {
        return lead;
    }
    for (std::size_t k = 0; k < length; ++k) {
        if ((bytes[i + k] & 0xC0U) != 0x80) {
            return lead;
        }
        c = (c << 6) | (bytes[i + k] & 0x3FU);
    }
    const bool shortest = (length == 1) || (length == 2 && c >= 0x800) ||
                          (length == 3 && c >= 0x10000 && c <= 0x10FFFF);
    if (!shortest || (c >= 0xD800 && c <= 0xDFFF)) {
        return lead;
    }
    i += length;
    return c;
}

std::string Hex(std::uint8_t code) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[code >> 4], kDigits[code & 0x0FU]};
}

} // namespace

// The converter's work grows with each character, and nothing in it with a text's length beyond
// the eight slots and the 40 cells of a line, so bytes past these are left unread: a run
// stays quick at any -max_len (the reader's target reads files of any length).
constexpr std::size_t kBytesRead = 128;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    size = std::min(size, kBytesRead);
    const std::uint8_t pick = data[0];
    LcdOptions options;
    options.rom = kRomNames[pick % kRomNames.size()];
    options.lookalikes = (pick & 0x04U) == 0;
    options.cgram = (pick & 0x08U) == 0;
    options.fallbacks = (pick & 0x20U) == 0;
    constexpr std::size_t kWidths[] = {0, 8, 16, 40};
    options.width = kWidths[pick >> 6];

    std::vector<Message> messages;
    std::vector<Screen> screens{Screen{}};
    std::u32string line;
    auto endLine = [&]() {
        if (line == U"\f") {
            screens.push_back(
                Screen{"s" + std::to_string(screens.size()), SourcePlace{}, messages.size(), 0});
        } else {
            Message message;
            message.name = "m" + std::to_string(messages.size());
            message.text = line;
            message.place = SourcePlace{"t", messages.size() + 1, 1};
            messages.push_back(std::move(message));
            ++screens.back().messageCount;
        }
        line.clear();
    };
    for (std::size_t i = 1; i < size;) {
        const char32_t c = NextCharacter(data, size, i);
        if (c == U'\n') {
            endLine();
            // Screens are all named or there is one unnamed.
            if (screens.size() > 1) {
                screens.front().name = "s0";
            }
        } else {
            line += c;
        }
    }
    endLine();

    const MessageList list(messages);
    const LcdResult result = ConvertLcd(list, screens, options);
    FUZZ_CHECK(result.MessageCount() == messages.size());
    // A plan a screen, in the screens' order.
    FUZZ_CHECK(result.screens.size() == screens.size());
    for (std::size_t s = 0; s < screens.size(); ++s) {
        FUZZ_CHECK(result.screens[s].firstMessage == screens[s].firstMessage);
        FUZZ_CHECK(result.screens[s].messageCount == screens[s].messageCount);
    }
    const auto cells = RomCells(options.rom);
    for (const ScreenPlan& plan : result.screens) {
        FUZZ_CHECK(plan.cgram.size() <= kCgramSlots);
        FUZZ_CHECK(options.cgram || plan.slotMask == 0);
        // The mask says which slots hold a character, and none past the table's end.
        for (std::size_t slot = 0; slot < plan.cgram.size(); ++slot) {
            FUZZ_CHECK((((plan.slotMask >> slot) & 1U) != 0) == (plan.cgram[slot].character != 0));
        }
        FUZZ_CHECK(plan.cgram.size() == kCgramSlots || (plan.slotMask >> plan.cgram.size()) == 0);
        // A defined slot holds the font's glyph of its character.
        for (const CustomCharacter& slot : plan.cgram) {
            if (slot.character != 0) {
                const FontGlyph* glyph = FindFontGlyph(slot.character);
                FUZZ_CHECK(glyph != nullptr && glyph->rows == slot.rows);
            }
        }
        // Every code is one the ROM surely shows, a documented look-alike code, or the
        // mirror of a slot this screen defines; never a zero. A text gives at least a code.
        for (std::size_t m = plan.firstMessage; m < plan.firstMessage + plan.messageCount; ++m) {
            const auto codes = result.Codes(m);
            FUZZ_CHECK(messages[m].text.empty() == codes.empty());
            for (const std::uint8_t code : codes) {
                if (code < 0x10) {
                    const std::size_t slot = code - kCgramMirror;
                    FUZZ_CHECK(code >= kCgramMirror && slot < plan.cgram.size());
                    FUZZ_CHECK(plan.cgram[slot].character != 0);
                    FUZZ_CHECK(((plan.slotMask >> slot) & 1U) != 0);
                    continue;
                }
                bool documented = false;
                for (const CodeLookalike& entry : CodeLookalikes()) {
                    documented = documented || (options.lookalikes && entry.rom == options.rom &&
                                                entry.code == code);
                }
                FUZZ_CHECK(IsUsable(cells[code]) || documented);
            }
        }
    }
    for (const Diagnostic& warning : result.warnings) {
        FUZZ_CHECK(warning.place.source == "t");
        FUZZ_CHECK(warning.place.line >= 1 && warning.place.line <= messages.size());
        if (warning.kind != DiagnosticKind::Fallback && warning.kind != DiagnosticKind::Unknown) {
            continue;
        }
        // A character's warning says the one code written, a custom character's too, whose
        // code the plan gives last; that code's slot holds the letter it says.
        FUZZ_CHECK(warning.writtenCodes.size() == 1 && warning.writtenText.size() == 1);
        FUZZ_CHECK(warning.text.ends_with(")") == (warning.kind == DiagnosticKind::Fallback));
        const std::uint8_t written = warning.writtenCodes.front();
        // ...and the cell of its message that holds that code.
        const std::size_t m = warning.place.line - 1;
        FUZZ_CHECK(warning.writtenCell && warning.writtenCell->message == m);
        const auto codes = result.Codes(m);
        FUZZ_CHECK(warning.writtenCell->cell < codes.size() &&
                   codes[warning.writtenCell->cell] == written);
        if (written >= 0x10) {
            continue;
        }
        for (const ScreenPlan& plan : result.screens) {
            if (m >= plan.firstMessage && m < plan.firstMessage + plan.messageCount) {
                const std::size_t slot = written - kCgramMirror;
                FUZZ_CHECK(written >= kCgramMirror && slot < plan.cgram.size());
                FUZZ_CHECK(plan.cgram[slot].character == warning.writtenText.front());
            }
        }
    }

    // The output says the same codes, a line each in hex (the C forms are the lcd command's
    // target's: a header takes longer to write than the conversion).
    const std::string out = FormatLcd(result, list, LcdFormat::Hex, HeaderInfo{});
    std::string expected;
    for (std::size_t m = 0; m < result.MessageCount(); ++m) {
        const auto codes = result.Codes(m);
        for (std::size_t k = 0; k < codes.size(); ++k) {
            expected += (k == 0 ? "" : " ") + Hex(codes[k]);
        }
        expected += '\n';
    }
    FUZZ_CHECK(out == expected);

    return 0;
}
