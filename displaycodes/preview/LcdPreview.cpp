#include "preview/LcdPreview.h"

#include <algorithm>

namespace displaycodes {

namespace {

// The module's geometry in pixels of 0.05 mm.
constexpr double kDotWidth = 11;
constexpr double kDotHeight = 13;
constexpr double kDotPitchX = 12;
constexpr double kDotPitchY = 14;
constexpr double kCellPitchX = 71;
constexpr double kCellPitchY = 119;
constexpr double kCellWidth = 4 * kDotPitchX + kDotWidth;
constexpr double kCellHeight = 7 * kDotPitchY + kDotHeight;
constexpr std::size_t kCellColumns = 5;
constexpr std::size_t kCellRows = 8;

// The picture around the displays.
constexpr double kMargin = 24;
constexpr double kPanelPadding = 36;
constexpr double kNameHeight = 21;
constexpr double kNameGap = 12;
constexpr double kScreenGap = 28;
constexpr double kCaptionHeight = 14;
constexpr double kCaptionGap = 10;
constexpr double kOutlineLine = 3;
// A marked cell's corners: a pixel off its dots, in the gaps between cells (12 pixels across,
// 8 down), so that a cell's dots and its neighbours' corners stay clear.
constexpr double kMarkGap = 1;
constexpr double kMarkLine = 2;
constexpr double kMarkArm = 14;

constexpr std::uint8_t kSpace = 0x20;

// An outlined cell as dots: its edge.
constexpr GlyphRows kOutlineRows{0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F};

[[nodiscard]] bool DotLit(const GlyphRows& rows, std::size_t row, std::size_t column) {
    return ((rows[row] >> (kCellColumns - 1 - column)) & 1U) != 0;
}

[[nodiscard]] std::string ScreenName(const std::string& name) {
    return name.empty() ? "the screen" : "screen '" + name + "'";
}

void DrawCell(const CellGlyph& cell, double x, double y, const PictureStyle& style,
              const Palette& palette, std::vector<Shape>& shapes) {
    for (std::size_t row = 0; row < kCellRows; ++row) {
        for (std::size_t column = 0; column < kCellColumns; ++column) {
            const Colour colour =
                cell.origin != GlyphOrigin::Unknown && DotLit(cell.rows, row, column)
                    ? palette.lit
                    : palette.unlit;
            const double left = x + static_cast<double>(column) * kDotPitchX;
            const double top = y + static_cast<double>(row) * kDotPitchY;
            if (style.dots == DotShape::Round) {
                shapes.emplace_back(FilledEllipse{left + kDotWidth / 2, top + kDotHeight / 2,
                                                  kDotWidth / 2, kDotWidth / 2, colour});
            } else {
                shapes.emplace_back(FilledRectangle{left, top, kDotWidth, kDotHeight, colour});
            }
        }
    }
    if (cell.origin == GlyphOrigin::Unknown) {
        shapes.emplace_back(
            Frame{x - 1, y - 1, kCellWidth + 2, kCellHeight + 2, kOutlineLine, palette.outline});
    }
}

// The four corner brackets around a marked cell at x, y: each an arm across and one down.
void DrawMark(double x, double y, const Palette& palette, std::vector<Shape>& shapes) {
    const double left = x - kMarkGap - kMarkLine;
    const double top = y - kMarkGap - kMarkLine;
    const double right = x + kCellWidth + kMarkGap + kMarkLine;
    const double bottom = y + kCellHeight + kMarkGap + kMarkLine;
    for (const double side : {left, right - kMarkArm}) {
        shapes.emplace_back(FilledRectangle{side, top, kMarkArm, kMarkLine, palette.mark});
        shapes.emplace_back(
            FilledRectangle{side, bottom - kMarkLine, kMarkArm, kMarkLine, palette.mark});
    }
    for (const double side : {left, right - kMarkLine}) {
        shapes.emplace_back(FilledRectangle{side, top, kMarkLine, kMarkArm, palette.mark});
        shapes.emplace_back(
            FilledRectangle{side, bottom - kMarkArm, kMarkLine, kMarkArm, palette.mark});
    }
}

// Marks the cells of the warnings of characters written by a last resort or as "?" where the
// preview draws them: in a screen's first rows, before the edge.
void MarkWrittenCells(const LcdResult& result, LcdPreview& preview) {
    for (const Diagnostic& warning : result.warnings) {
        if (!warning.writtenCell ||
            (warning.kind != DiagnosticKind::Fallback && warning.kind != DiagnosticKind::Unknown)) {
            continue;
        }
        const CellPlace& cell = *warning.writtenCell;
        // The screens are runs of messages in order: the last that starts at or before it.
        const auto after =
            std::upper_bound(result.screens.begin(), result.screens.end(), cell.message,
                             [](std::size_t message, const ScreenPlan& plan) {
                                 return message < plan.firstMessage;
                             });
        if (after == result.screens.begin()) {
            continue;
        }
        const auto s = static_cast<std::size_t>(after - result.screens.begin()) - 1;
        const std::size_t row = cell.message - result.screens[s].firstMessage;
        ScreenPicture& screen = preview.screens[s];
        if (row < result.screens[s].messageCount && row < screen.size.rows &&
            cell.cell < screen.size.columns) {
            screen.marked[row * screen.size.columns + cell.cell] = 1;
        }
    }
}

// Which of the marks a screen's cells have: a frame, corners.
struct CellsDrawn {
    bool outlined = false;
    bool marked = false;
};

// A screen's cells on its glass, whose top is at `y`.
CellsDrawn DrawCells(const ScreenPicture& screen, double y, const PictureStyle& style,
                     const Palette& palette, std::vector<Shape>& shapes) {
    CellsDrawn drawn;
    for (std::size_t row = 0; row < screen.size.rows; ++row) {
        for (std::size_t column = 0; column < screen.size.columns; ++column) {
            const CellGlyph& cell = screen.Cell(row, column);
            drawn.outlined = drawn.outlined || cell.origin == GlyphOrigin::Unknown;
            const double x = kMargin + kPanelPadding + static_cast<double>(column) * kCellPitchX;
            const double top = y + kPanelPadding + static_cast<double>(row) * kCellPitchY;
            DrawCell(cell, x, top, style, palette, shapes);
            if (screen.marked[row * screen.size.columns + column] != 0) {
                DrawMark(x, top, palette, shapes);
                drawn.marked = true;
            }
        }
    }
    return drawn;
}

} // namespace

std::string DisplaySizeText(DisplaySize size) {
    return std::to_string(size.columns) + "x" + std::to_string(size.rows);
}

CellGlyph CodeGlyph(std::uint8_t code, const ScreenPlan& plan, RomName rom) {
    if (code < 2 * kCgramSlots) {
        // 0x00-0x07 and their mirror 0x08-0x0F are the same eight slots.
        const std::size_t slot = code % kCgramSlots;
        CellGlyph glyph{{}, GlyphOrigin::Custom};
        if (slot < plan.cgram.size() && plan.cgram[slot].character != 0) {
            glyph.rows = plan.cgram[slot].rows;
        }
        return glyph;
    }
    return RomGlyph(rom, code);
}

LcdPreview PreviewLcd(const LcdResult& result, std::span<const Message> messages, DisplaySize size,
                      RomName rom) {
    LcdPreview preview;
    preview.rom = rom;
    preview.screens.reserve(result.screens.size());
    for (const ScreenPlan& plan : result.screens) {
        ScreenPicture& screen = preview.screens.emplace_back();
        screen.name = plan.name;
        screen.size = size;
        screen.cells.assign(size.columns * size.rows, CodeGlyph(kSpace, plan, rom));
        screen.marked.assign(screen.cells.size(), 0);
        for (std::size_t row = 0; row < plan.messageCount; ++row) {
            const std::size_t m = plan.firstMessage + row;
            const Message& message = messages[m];
            if (row == size.rows) {
                const std::size_t more = plan.messageCount - row - 1;
                preview.warnings.push_back(Diagnostic{
                    SourcePlace{message.place.source, message.place.line, message.nameColumn},
                    ScreenName(plan.name) + " has " + std::to_string(plan.messageCount) +
                        " messages and the display " + std::to_string(size.rows) +
                        (size.rows == 1 ? " row" : " rows") + "; '" + message.name + "'" +
                        (more == 0 ? " is" : " and " + std::to_string(more) + " more are") +
                        " not drawn"});
                break;
            }
            const std::span<const std::uint8_t> codes = result.Codes(m);
            const std::size_t fitting = std::min(codes.size(), size.columns);
            for (std::size_t column = 0; column < fitting; ++column) {
                screen.cells[row * size.columns + column] = CodeGlyph(codes[column], plan, rom);
            }
        }
    }
    MarkWrittenCells(result, preview);
    return preview;
}

std::string LcdPreviewText(const LcdPreview& preview) {
    std::string out;
    for (const ScreenPicture& screen : preview.screens) {
        out += "[" + screen.name + "]\n";
        for (std::size_t row = 0; row < screen.size.rows; ++row) {
            for (std::size_t dotRow = 0; dotRow < kCellRows; ++dotRow) {
                for (std::size_t column = 0; column < screen.size.columns; ++column) {
                    const CellGlyph& cell = screen.Cell(row, column);
                    const GlyphRows& rows =
                        cell.origin == GlyphOrigin::Unknown ? kOutlineRows : cell.rows;
                    if (column != 0) {
                        out += ' ';
                    }
                    for (std::size_t dot = 0; dot < kCellColumns; ++dot) {
                        out += DotLit(rows, dotRow, dot) ? '#' : '.';
                    }
                }
                out += '\n';
            }
            out += '\n';
        }
    }
    return out;
}

Picture LcdPreviewPicture(const LcdPreview& preview, const PictureStyle& style) {
    const Palette palette = PaletteOf(style.colors);
    Picture picture;
    picture.background = palette.page;
    picture.title = "ROM " + std::string(RomNameText(preview.rom));
    double width = 0;
    double y = kMargin;
    bool outlined = false;
    for (const ScreenPicture& screen : preview.screens) {
        if (!screen.name.empty()) {
            Label name{kMargin, y, kNameHeight, screen.name, palette.ink};
            width = std::max(width, LabelWidth(name));
            picture.shapes.emplace_back(std::move(name));
            y += kNameHeight + kNameGap;
        }
        const double panelWidth = 2 * kPanelPadding +
                                  static_cast<double>(screen.size.columns - 1) * kCellPitchX +
                                  kCellWidth;
        const double panelHeight = 2 * kPanelPadding +
                                   static_cast<double>(screen.size.rows - 1) * kCellPitchY +
                                   kCellHeight;
        picture.shapes.emplace_back(
            FilledRectangle{kMargin, y, panelWidth, panelHeight, palette.panel});
        const CellsDrawn drawn = DrawCells(screen, y, style, palette, picture.shapes);
        outlined = outlined || drawn.outlined;
        width = std::max(width, panelWidth);
        y += panelHeight;
        if (drawn.marked) {
            Label legend{kMargin, y + kCaptionGap, kCaptionHeight,
                         "Cells marked at their corners: written by a last resort or as '?'",
                         palette.ink};
            width = std::max(width, LabelWidth(legend));
            picture.shapes.emplace_back(std::move(legend));
            y += kCaptionGap + kCaptionHeight;
        }
        y += kScreenGap;
    }
    std::vector<std::string> captions;
    if (preview.rom == RomName::Cyrillic) {
        captions.emplace_back(
            "Russian letters drawn from displaycodes' font; the module's may differ by a dot");
    }
    if (outlined) {
        captions.emplace_back("Framed cells: codes of this ROM whose dots no source gives");
    }
    for (const std::string& text : captions) {
        Label caption{kMargin, y, kCaptionHeight, text, palette.ink};
        width = std::max(width, LabelWidth(caption));
        picture.shapes.emplace_back(std::move(caption));
        y += kCaptionHeight + kCaptionGap;
    }
    picture.width = width + 2 * kMargin;
    picture.height = y - (captions.empty() ? kScreenGap : kCaptionGap) + kMargin;
    return picture;
}

} // namespace displaycodes
