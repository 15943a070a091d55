#pragma once

#include "lcd/LcdConvert.h"
#include "messages/Message.h"
#include "preview/CellGlyph.h"
#include "preview/Picture.h"
#include "preview/PreviewStyle.h"
#include "roms/Rom.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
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

struct LcdPreview {
    RomName rom = RomName::Cyrillic;
    std::vector<ScreenPicture> screens;
    // Messages past the display's last row. (A line cut at the edge is the conversion's warning,
    // with LcdOptions::width.)
    std::vector<Diagnostic> warnings;
};

// The dots of one code on a screen: a custom character's from the screen's plan (none for a
// slot the plan leaves free), any other the ROM's.
[[nodiscard]] CellGlyph CodeGlyph(std::uint8_t code, const ScreenPlan& plan, RomName rom);

// Each screen of the conversion on the display: its messages fill the rows in order, each cut
// at the edge; a row without a message and a line's cells past its message are blank. Draws
// the codes of `result` and nothing else, so the picture is what the codes show; its warnings'
// cells (Diagnostic::writtenCell) are marked where they are drawn.
[[nodiscard]] LcdPreview PreviewLcd(const LcdResult& result, std::span<const Message> messages,
                                    DisplaySize size, RomName rom);

// "[NAME]" for each screen ("[]" for an unnamed one), then for each display row 8 lines of its
// cells' dots ('#' lit, '.' unlit, five a cell, one space between cells) and a blank line. An
// outlined cell shows its edge dots lit. The dots alone: a marked cell looks as any other.
[[nodiscard]] std::string LcdPreviewText(const LcdPreview& preview);

// The screens one under the other, each under its name, in the module's dimensions (a pixel is
// 0.05 mm: dots 0.55 x 0.65 mm on a pitch of 0.60 x 0.70 mm, cells 3.55 x 5.95 mm apart). A
// marked cell gets four corner brackets in the gap around its dots, and a screen with one says
// so in a line under it.
[[nodiscard]] Picture LcdPreviewPicture(const LcdPreview& preview, const PictureStyle& style);

} // namespace displaycodes
