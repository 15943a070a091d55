#pragma once

#include "lcd/LcdConvert.h"
#include "messages/Message.h"
#include "messages/MessagesFile.h"
#include "preview/CellGlyph.h"
#include "preview/Picture.h"
#include "preview/PreviewStyle.h"
#include "roms/Rom.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace displaycodes {

// The character LCDs there are, as columns x rows.
struct DisplaySize {
    std::size_t columns;
    std::size_t rows;
};
inline constexpr std::array<DisplaySize, 10> kDisplaySizes{
    {{8, 1}, {8, 2}, {16, 1}, {16, 2}, {16, 4}, {20, 2}, {20, 4}, {24, 2}, {40, 2}, {40, 4}}};
inline constexpr DisplaySize kDefaultDisplay{16, 2};
// Where kDefaultDisplay stands in kDisplaySizes.
inline constexpr std::size_t kDefaultDisplaySize = [] {
    std::size_t i = 0;
    while (i < kDisplaySizes.size() && (kDisplaySizes[i].columns != kDefaultDisplay.columns ||
                                        kDisplaySizes[i].rows != kDefaultDisplay.rows)) {
        ++i;
    }
    return i;
}();
static_assert(kDefaultDisplaySize < kDisplaySizes.size(), "the default is one of the sizes");

// "16x2".
[[nodiscard]] std::string DisplaySizeText(DisplaySize size);

// One screen as the display shows it: the cells row by row, each with its dots, and whether
// the conversion wrote it by a last resort or as "?" (with a warning of kind Fallback or
// Unknown): marked[i] of cells[i], 1 for such a cell.
struct ScreenPicture {
    std::string name;
    DisplaySize size{};
    std::vector<CellGlyph> cells;
    std::vector<std::uint8_t> marked;

    [[nodiscard]] const CellGlyph& Cell(std::size_t row, std::size_t column) const {
        return cells[row * size.columns + column];
    }
};

// A page of --pages holds this many screens at most: at the largest display, with names of up
// to 150 characters, a page's picture stays within each format's limit (Picture.h).
inline constexpr std::size_t kPageScreens = 16;

// The dots of one code on a screen: a custom character's from the screen's plan (none for a
// slot the plan leaves free), any other the ROM's.
[[nodiscard]] CellGlyph CodeGlyph(std::uint8_t code, const ScreenPlan& plan, RomName rom);

// Each screen of a conversion on the display, made when it is asked for, so that a file of
// many screens is drawn one screen at a time: its messages fill the rows in order, each cut at
// the edge; a row without a message and a line's cells past its message are blank. Draws the
// codes of `result` and nothing else, so the picture is what the codes show; its warnings'
// cells (Diagnostic::writtenCell) are marked where they are drawn, as they are when it is
// made: the result's warnings may be taken after that. `result` must outlive it.
class LcdScreens {
public:
    LcdScreens(const LcdResult& result, const MessageList& messages, DisplaySize size, RomName rom);

    [[nodiscard]] std::size_t Count() const { return m_result->screens.size(); }
    [[nodiscard]] ScreenPicture Screen(std::size_t index) const;
    [[nodiscard]] std::string_view Name(std::size_t index) const {
        return m_result->screens.Name(index);
    }
    [[nodiscard]] DisplaySize Size() const { return m_size; }
    [[nodiscard]] RomName Rom() const { return m_rom; }
    // Messages past the display's last row. (A line cut at the edge is the conversion's
    // warning, with LcdOptions::width.)
    [[nodiscard]] const std::vector<Diagnostic>& Warnings() const { return m_warnings; }

private:
    const LcdResult* m_result;
    DisplaySize m_size;
    RomName m_rom;
    std::vector<std::pair<std::size_t, std::size_t>> m_marked; // screen, cell; sorted
    std::vector<Diagnostic> m_warnings;
};

// Screens first .. first + count - 1: one picture, a page of them or all.
struct ScreenRange {
    std::size_t first = 0;
    std::size_t count = 0;
};

// Called after each screen's piece of a text or an SVG, where the caller may hand it on.
using PieceMade = std::function<void()>;

// "[NAME]" for each screen ("[]" for an unnamed one), then for each display row 8 lines of its
// cells' dots ('#' lit, '.' unlit, five a cell, one space between cells) and a blank line. An
// outlined cell shows its edge dots lit. The dots alone: a marked cell looks as any other.
void WriteLcdText(const LcdScreens& screens, ScreenRange range, std::string& out,
                  const PieceMade& made);
// The bytes WriteLcdText writes, from the names and the display alone.
[[nodiscard]] std::size_t LcdTextSize(const LcdScreens& screens, ScreenRange range);

// The screens one under the other, each under its name, in the module's dimensions (a pixel is
// 0.05 mm: dots 0.55 x 0.65 mm on a pitch of 0.60 x 0.70 mm, cells 3.55 x 5.95 mm apart). A
// marked cell gets four corner brackets in the gap around its dots, and a screen with one says
// so in a line under it. Its size and its shapes' count are known before anything is drawn.
[[nodiscard]] PictureLayout LayOutLcdPicture(const LcdScreens& screens, ScreenRange range,
                                             const PictureStyle& style);
// The picture as SVG under `title`, a screen's shapes at a time.
void WriteLcdSvg(const LcdScreens& screens, ScreenRange range, const PictureStyle& style,
                 std::string_view title, std::string& out, const PieceMade& made);
// The picture drawn into pixels, a screen's shapes at a time.
[[nodiscard]] RgbImage DrawLcdPicture(const LcdScreens& screens, ScreenRange range,
                                      const PictureStyle& style);
// What the picture's title says of it: "ROM cyrillic".
[[nodiscard]] std::string LcdPictureTitle(RomName rom);

// Every screen at once, for a check of a few.
struct LcdPreview {
    RomName rom = RomName::Cyrillic;
    std::vector<ScreenPicture> screens;
    std::vector<Diagnostic> warnings;
};
[[nodiscard]] LcdPreview PreviewLcd(const LcdResult& result, const MessageList& messages,
                                    DisplaySize size, RomName rom);
// WriteLcdText's text of them.
[[nodiscard]] std::string LcdPreviewText(const LcdPreview& preview);

} // namespace displaycodes
