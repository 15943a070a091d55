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
        for (std::size_t row = 0; row < screen.size.rows; ++row) {
            for (std::size_t column = 0; column < screen.size.columns; ++column) {
                const CellGlyph& cell = screen.Cell(row, column);
                outlined = outlined || cell.origin == GlyphOrigin::Unknown;
                DrawCell(cell, kMargin + kPanelPadding + static_cast<double>(column) * kCellPitchX,
                         y + kPanelPadding + static_cast<double>(row) * kCellPitchY, style, palette,
                         picture.shapes);
            }
        }
        width = std::max(width, panelWidth);
        y += panelHeight + kScreenGap;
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
