// The LCD preview alone, over a conversion's result made straight from the bytes: the first
// byte picks the ROM and the display; then each of up to four screens is a byte (its messages
// in the low three bits, its custom characters above), each custom character a byte (zero: a
// free slot) and its eight rows, each message a length byte and its codes. The preview must
// draw what the codes and the plans say, whatever they hold.
#include "FuzzCheck.h"
#include "preview/LcdPreview.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace displaycodes;

namespace {

// The bytes of an input, read in turn; zeros once they run out.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    [[nodiscard]] bool AtEnd() const { return m_next >= m_size; }
    std::uint8_t Next() { return m_next < m_size ? m_data[m_next++] : 0; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_next = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    const std::uint8_t pick = in.Next();
    const RomName rom = kRomNames[pick % kRomNames.size()];
    const DisplaySize display = kDisplaySizes[(pick / kRomNames.size()) % kDisplaySizes.size()];

    LcdResult result;
    std::vector<Message> messages;
    // A few screens show all there is to each; every one more is drawn whole again, at up to
    // 40 x 4 cells, for nothing new.
    constexpr std::size_t kMostScreens = 4;
    while (!in.AtEnd() && result.screens.size() < kMostScreens) {
        const std::uint8_t head = in.Next();
        ScreenPlan& plan = result.screens.emplace_back();
        plan.name = "s" + std::to_string(result.screens.size());
        plan.firstMessage = messages.size();
        plan.messageCount = head & 7U;
        const std::size_t slots = std::min<std::size_t>(head >> 3U, kCgramSlots);
        for (std::size_t slot = 0; slot < slots; ++slot) {
            CustomCharacter& glyph = plan.cgram.emplace_back();
            glyph.character = in.Next();
            for (std::uint8_t& row : glyph.rows) {
                row = in.Next() & 0x1FU;
            }
            if (glyph.character != 0) {
                plan.slotMask = static_cast<std::uint8_t>(plan.slotMask | (1U << slot));
            }
        }
        for (std::size_t m = 0; m < plan.messageCount; ++m) {
            Message& message = messages.emplace_back();
            message.name = "m" + std::to_string(messages.size());
            message.place = SourcePlace{"t", messages.size(), 1};
            const std::size_t length = in.Next() & 0x3FU;
            for (std::size_t k = 0; k < length; ++k) {
                result.bytes.push_back(in.Next());
            }
            result.ends.push_back(static_cast<std::uint32_t>(result.bytes.size()));
        }
    }

    const LcdPreview preview = PreviewLcd(result, messages, display, rom);
    FUZZ_CHECK(preview.screens.size() == result.screens.size());
    std::size_t crowded = 0;
    for (std::size_t s = 0; s < preview.screens.size(); ++s) {
        const ScreenPicture& picture = preview.screens[s];
        const ScreenPlan& plan = result.screens[s];
        FUZZ_CHECK(picture.cells.size() == display.columns * display.rows);
        crowded += plan.messageCount > display.rows ? 1 : 0;
        // A custom character's cell holds its slot's rows, or none for a free slot.
        const std::size_t rows = std::min(plan.messageCount, display.rows);
        for (std::size_t row = 0; row < rows; ++row) {
            const auto codes = result.Codes(plan.firstMessage + row);
            for (std::size_t column = 0; column < std::min(codes.size(), display.columns);
                 ++column) {
                const std::uint8_t code = codes[column];
                if (code >= 2 * kCgramSlots) {
                    continue;
                }
                const std::size_t slot = code % kCgramSlots;
                const bool defined = slot < plan.cgram.size() && plan.cgram[slot].character != 0;
                FUZZ_CHECK(picture.Cell(row, column).rows ==
                           (defined ? plan.cgram[slot].rows : GlyphRows{}));
            }
        }
    }
    // One warning a screen with more messages than the display has rows.
    FUZZ_CHECK(preview.warnings.size() == crowded);

    // A name line and 9 lines a display row, each dot row 5 dots a cell with a space between.
    const std::string text = LcdPreviewText(preview);
    std::size_t lines = 0;
    for (std::size_t start = 0; start < text.size(); ++lines) {
        const std::size_t end = text.find('\n', start);
        FUZZ_CHECK(end != std::string::npos);
        const std::size_t length = end - start;
        const std::size_t inScreen = lines % (1 + 9 * display.rows);
        if (inScreen == 0) {
            FUZZ_CHECK(text[start] == '[' && text[end - 1] == ']');
        } else if (inScreen % 9 == 0) {
            FUZZ_CHECK(length == 0);
        } else {
            FUZZ_CHECK(length == display.columns * 6 - 1);
        }
        start = end + 1;
    }
    FUZZ_CHECK(lines == preview.screens.size() * (1 + 9 * display.rows));
    // The size worked out before drawing is the size drawn, for every range of the screens.
    const LcdScreens screens(result, messages, display, rom);
    FUZZ_CHECK(LcdTextSize(screens, {0, screens.Count()}) == text.size());
    const std::size_t first = screens.Count() / 2;
    const ScreenRange half{first, screens.Count() - first};
    std::string part;
    WriteLcdText(screens, half, part, {});
    FUZZ_CHECK(LcdTextSize(screens, half) == part.size());
    return 0;
}
