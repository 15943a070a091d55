// The messages-file reader, the LCD converter and its preview over any bytes: the first byte
// picks the ROM and the options, the rest is the file (and its length the display's size).
#include "FuzzCheck.h"
#include "cli/Program.h"
#include "convert/LcdConvert.h"
#include "convert/LcdPreview.h"
#include "convert/Lookalikes.h"
#include "convert/MessagesFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace displaycodes;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint8_t pick = data[0];
    const RomName rom = kRomNames[pick % kRomNames.size()];
    const bool lookalikes = (pick & 0x04U) == 0;
    const bool cgram = (pick & 0x08U) == 0;
    const bool windows1251 = (pick & 0x10U) != 0;
    const bool fallbacks = (pick & 0x20U) == 0;
    const bool perMessage = (pick & 0x40U) != 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const InputEncoding encoding = windows1251 ? InputEncoding::Windows1251 : InputEncoding::Utf8;

    const MessagesResult file = ParseMessagesFile(bytes, "f", encoding);

    // The whole program: output only where there is no error, and then only warnings.
    std::vector<std::string> args{"lcd", "-i", "-", "--format=hex",
                                  "--rom=" + std::string(RomNameText(rom))};
    if (!lookalikes) {
        args.emplace_back("--no-lookalikes");
    }
    if (!cgram) {
        args.emplace_back("--no-cgram");
    }
    if (windows1251) {
        args.emplace_back("--input-encoding=windows-1251");
    }
    if (!fallbacks) {
        args.emplace_back("--no-fallbacks");
    }
    if (perMessage) {
        args.emplace_back("--screen-per-message");
    }
    const ProgramResult run =
        RunProgram(args, [&bytes](std::string&) { return std::optional<std::string>(bytes); });
    if (file.error) {
        FUZZ_CHECK(run.status == kExitUsage);
        FUZZ_CHECK(run.out.empty());
        return 0;
    }
    FUZZ_CHECK(run.status == 0);
    // Standard error holds only warnings and notes then, a line each.
    for (std::size_t start = 0; start < run.err.size();) {
        const std::size_t end = run.err.find('\n', start);
        FUZZ_CHECK(end != std::string::npos);
        const std::string line = run.err.substr(start, end - start);
        FUZZ_CHECK(line.rfind("displaycodes: ", 0) == 0);
        FUZZ_CHECK(line.find(": warning: ") != std::string::npos ||
                   line.find(": note: ") != std::string::npos);
        start = end + 1;
    }

    // Every code is one the ROM surely shows, a documented look-alike code, or a slot mirror
    // of a custom character that its screen's plan defines; never a zero.
    LcdOptions options{rom, lookalikes, cgram};
    options.fallbacks = fallbacks;
    const LcdResult result = ConvertLcd(file.messages, file.screens, options);
    FUZZ_CHECK(result.MessageCount() == file.messages.size());
    FUZZ_CHECK(result.screens.size() == file.screens.size());
    const auto cells = RomCells(rom);
    std::size_t covered = 0;
    for (const ScreenPlan& plan : result.screens) {
        FUZZ_CHECK(plan.firstMessage == covered);
        covered += plan.messageCount;
        FUZZ_CHECK(plan.cgram.size() <= kCgramSlots);
        FUZZ_CHECK(cgram || plan.slotMask == 0);
        for (std::size_t slot = 0; slot < plan.cgram.size(); ++slot) {
            FUZZ_CHECK((((plan.slotMask >> slot) & 1U) != 0) == (plan.cgram[slot].character != 0));
        }
        FUZZ_CHECK(plan.cgram.size() == kCgramSlots || (plan.slotMask >> plan.cgram.size()) == 0);
        for (std::size_t m = plan.firstMessage; m < plan.firstMessage + plan.messageCount; ++m) {
            for (const std::uint8_t code : result.Codes(m)) {
                if (code < 0x10) {
                    FUZZ_CHECK(code >= kCgramMirror &&
                               ((plan.slotMask >> (code - kCgramMirror)) & 1U) != 0);
                    continue;
                }
                bool documented = false;
                for (const CodeLookalike& entry : CodeLookalikes()) {
                    documented =
                        documented || (lookalikes && entry.rom == rom && entry.code == code);
                }
                FUZZ_CHECK(IsUsable(cells[code]) || documented);
            }
        }
    }
    FUZZ_CHECK(covered == file.messages.size());
    std::size_t lines = 0;
    for (const char c : run.out) {
        lines += c == '\n' ? 1 : 0;
    }
    FUZZ_CHECK(lines == file.messages.size());

    // The preview of the same codes, on a display the size of the input picks: every screen,
    // a name line and 9 lines a display row, each dot row 5 dots a cell with a space between.
    const DisplaySize display = kDisplaySizes[size % kDisplaySizes.size()];
    const LcdPreview preview = PreviewLcd(result, file.messages, display, rom);
    FUZZ_CHECK(preview.screens.size() == result.screens.size());
    const std::string text = LcdPreviewText(preview);
    std::size_t previewLines = 0;
    for (std::size_t start = 0; start < text.size(); ++previewLines) {
        const std::size_t end = text.find('\n', start);
        FUZZ_CHECK(end != std::string::npos);
        const std::size_t length = end - start;
        const std::size_t inScreen = previewLines % (1 + 9 * display.rows);
        if (inScreen == 0) {
            FUZZ_CHECK(text[start] == '[' && text[end - 1] == ']');
        } else if (inScreen % 9 == 0) {
            FUZZ_CHECK(length == 0);
        } else {
            FUZZ_CHECK(length == display.columns * 6 - 1);
        }
        start = end + 1;
    }
    FUZZ_CHECK(previewLines == preview.screens.size() * (1 + 9 * display.rows));
    return 0;
}
