/*
 * Turns converted LCD codes into pictures of the display's screens, as dot text, SVG or pixels.
 * LcdScreens works out its warnings and marked cells once, in its constructor, and then builds a
 * ScreenPicture afresh for each call of Screen. Both picture writers go through WalkPicture twice:
 * first without a callback, to learn the size that the SVG's opening tag or the blank image needs,
 * then again to emit the shapes. The two passes must therefore arrive at the same layout. The text
 * output bypasses shapes and prints the dots of the same ScreenPicture.
 */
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
// Five dots span four pitches and one dot: 4 * 12 + 11 = 59 pixels, which leaves 12 of the 71 to
// the gap.
constexpr double kCellWidth = 4 * kDotPitchX + kDotWidth;
// Eight dots likewise: 7 * 14 + 13 = 111 pixels, which leaves 8 of the 119.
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
// With the gap of 1, a bracket reaches 3 pixels beyond its cell, so the brackets of two cells one
// above the other take 6 of the 8 pixels between them and do not touch.
constexpr double kMarkLine = 2;
constexpr double kMarkArm = 14;

constexpr std::uint8_t kSpace = 0x20;

// An outlined cell as dots: its edge.
constexpr GlyphRows kOutlineRows{0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F};

// Bit 4 of a row is the leftmost dot and bit 0 the rightmost, so 0x11 lights columns 0 and 4. The
// column must be below 5, or the unsigned subtraction wraps.
[[nodiscard]] bool DotLit(const GlyphRows& rows, std::size_t row, std::size_t column) {
    return ((rows[row] >> (kCellColumns - 1 - column)) & 1U) != 0;
}

[[nodiscard]] std::string ScreenName(const std::string& name) {
    return name.empty() ? "the screen" : "screen '" + name + "'";
}

// A cell adds 40 shapes whatever it shows, as its unlit dots are drawn too, and an unknown cell
// adds one more for its frame. These numbers go into the shape count of the layout.
void DrawCell(const CellGlyph& cell, double x, double y, const PictureStyle& style,
              const Palette& palette, std::vector<Shape>& shapes) {
    for (std::size_t row = 0; row < kCellRows; ++row) {
        for (std::size_t column = 0; column < kCellColumns; ++column) {
            // An unknown cell has all its dots unlit here; the frame below tells it from a blank
            // one.
            const Colour colour =
                cell.origin != GlyphOrigin::Unknown && DotLit(cell.rows, row, column)
                    ? palette.lit
                    : palette.unlit;
            const double left = x + static_cast<double>(column) * kDotPitchX;
            const double top = y + static_cast<double>(row) * kDotPitchY;
            if (style.dots == DotShape::Round) {
                // Both radii come from the dot's width, so the dot is a true circle 11 pixels
                // across, centred in its box of 11 x 13.
                shapes.emplace_back(FilledEllipse{left + kDotWidth / 2, top + kDotHeight / 2,
                                                  kDotWidth / 2, kDotWidth / 2, colour});
            } else {
                shapes.emplace_back(FilledRectangle{left, top, kDotWidth, kDotHeight, colour});
            }
        }
    }
    // The frame comes after the dots so that it lies on top of them: its line of 3 pixels starts 1
    // pixel outside the cell and covers the outer 2 pixels of the edge dots.
    if (cell.origin == GlyphOrigin::Unknown) {
        shapes.emplace_back(
            Frame{x - 1, y - 1, kCellWidth + 2, kCellHeight + 2, kOutlineLine, palette.outline});
    }
}

// The four corner brackets around a marked cell at x, y: each an arm across and one down.
void DrawMark(double x, double y, const Palette& palette, std::vector<Shape>& shapes) {
    // These four are the outer edges of the brackets; the arms are laid inwards from them.
    const double left = x - kMarkGap - kMarkLine;
    const double top = y - kMarkGap - kMarkLine;
    const double right = x + kCellWidth + kMarkGap + kMarkLine;
    const double bottom = y + kCellHeight + kMarkGap + kMarkLine;
    // The right-hand arms start 14 pixels before the outer edge, so that they end on it. The lines
    // run above and below the dots, not across them.
    for (const double side : {left, right - kMarkArm}) {
        shapes.emplace_back(FilledRectangle{side, top, kMarkArm, kMarkLine, palette.mark});
        shapes.emplace_back(
            FilledRectangle{side, bottom - kMarkLine, kMarkArm, kMarkLine, palette.mark});
    }
    // The upright arms share a square of 2 x 2 pixels with the horizontal ones at each corner;
    // both have the same colour, so the overlap does not show.
    for (const double side : {left, right - kMarkLine}) {
        shapes.emplace_back(FilledRectangle{side, top, kMarkLine, kMarkArm, palette.mark});
        shapes.emplace_back(
            FilledRectangle{side, bottom - kMarkArm, kMarkLine, kMarkArm, palette.mark});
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
            // The left margin is added here, while `y` already holds everything above the glass.
            // Column 2 starts at 24 + 36 + 2 * 71 = 202.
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

// LcdTextSize computes the length of this text without making it, so a change to the layout here
// needs the same change there.
void AppendScreenText(const ScreenPicture& screen, std::string& out) {
    out += "[" + screen.name + "]\n";
    for (std::size_t row = 0; row < screen.size.rows; ++row) {
        // Text is written line by line, so each line takes one dot row from all the cells across
        // the display before the next dot row begins.
        for (std::size_t dotRow = 0; dotRow < kCellRows; ++dotRow) {
            for (std::size_t column = 0; column < screen.size.columns; ++column) {
                const CellGlyph& cell = screen.Cell(row, column);
                // An unknown glyph carries no dots of its own, so the edge pattern stands in for
                // the frame that the picture draws.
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

// One screen's shapes under the top `y`: its name, its glass and cells, the legend of its
// marks. The picture's width grows to take them in; gives the top of the next screen.
double ScreenShapes(const ScreenPicture& screen, double y, const PictureStyle& style,
                    const Palette& palette, std::vector<Shape>& shapes, double& width,
                    bool& outlined) {
    // A screen without a name takes no room for one: its glass starts directly at `y`.
    if (!screen.name.empty()) {
        Label name{kMargin, y, kNameHeight, screen.name, palette.ink};
        // The width is measured before the label is moved into the shapes, since its text cannot
        // be relied on afterwards.
        width = std::max(width, LabelWidth(name));
        shapes.emplace_back(std::move(name));
        y += kNameHeight + kNameGap;
    }
    // The last cell counts with its own width, not its pitch: 16 columns give 72 + 15 * 71 + 59 =
    // 1196 pixels, and 2 rows give 72 + 119 + 111 = 302. The size must have at least one column
    // and one row, or the unsigned subtraction wraps.
    const double panelWidth =
        2 * kPanelPadding + static_cast<double>(screen.size.columns - 1) * kCellPitchX + kCellWidth;
    const double panelHeight =
        2 * kPanelPadding + static_cast<double>(screen.size.rows - 1) * kCellPitchY + kCellHeight;
    // The panel goes in before the cells, because later shapes are painted over earlier ones.
    shapes.emplace_back(FilledRectangle{kMargin, y, panelWidth, panelHeight, palette.panel});
    const CellsDrawn drawn = DrawCells(screen, y, style, palette, shapes);
    outlined = outlined || drawn.outlined;
    width = std::max(width, panelWidth);
    y += panelHeight;
    if (drawn.marked) {
        Label legend{kMargin, y + kCaptionGap, kCaptionHeight,
                     "Cells marked at their corners: written by a last resort or as '?'",
                     palette.ink};
        width = std::max(width, LabelWidth(legend));
        shapes.emplace_back(std::move(legend));
        y += kCaptionGap + kCaptionHeight;
    }
    // The gap is added after the last screen as well; WalkPicture takes it off again when no
    // caption follows.
    return y + kScreenGap;
}

// The picture of a range of screens, made a screen at a time and handed to `made` (where it is
// given), each screen's shapes and then the captions': its layout, the same with or without.
PictureLayout WalkPicture(const LcdScreens& screens, ScreenRange range, const PictureStyle& style,
                          const std::function<void(const std::vector<Shape>&)>& made) {
    const Palette palette = PaletteOf(style.colors);
    PictureLayout layout;
    layout.shapes = 1; // the background
    std::vector<Shape> shapes;
    double y = kMargin;
    bool outlined = false;
    for (std::size_t s = range.first; s < range.first + range.count; ++s) {
        // One vector serves all the screens, so `made` has to use the shapes before it returns and
        // must not keep a reference to them.
        shapes.clear();
        // `layout.width` holds the widest content without margins until both are added at the end.
        y = ScreenShapes(screens.Screen(s), y, style, palette, shapes, layout.width, outlined);
        layout.shapes += shapes.size();
        if (made) {
            made(shapes);
        }
    }
    std::vector<std::string> captions;
    // This caption depends on the ROM alone, whether or not the range shows a Russian letter; the
    // one about framed cells needs such a cell in the range.
    if (screens.Rom() == RomName::Cyrillic) {
        captions.emplace_back(
            "Russian letters drawn from displaycodes' font; the module's may differ by a dot");
    }
    if (outlined) {
        captions.emplace_back("Framed cells: codes of this ROM whose dots no source gives");
    }
    shapes.clear();
    for (const std::string& text : captions) {
        Label caption{kMargin, y, kCaptionHeight, text, palette.ink};
        layout.width = std::max(layout.width, LabelWidth(caption));
        shapes.emplace_back(std::move(caption));
        y += kCaptionHeight + kCaptionGap;
    }
    layout.shapes += shapes.size();
    // `made` therefore runs once for each screen and once more only if there are captions.
    if (made && !shapes.empty()) {
        made(shapes);
    }
    layout.width += 2 * kMargin;
    // The gap left behind the last item is replaced by the bottom margin. One unnamed 16x2 screen
    // without marks or captions ends at y = 24 + 302 + 28 = 354, so the picture is 354 - 28 + 24 =
    // 350 high and 1196 + 48 = 1244 wide.
    layout.height = y - (captions.empty() ? kScreenGap : kCaptionGap) + kMargin;
    return layout;
}

} // namespace

std::string DisplaySizeText(DisplaySize size) {
    return std::to_string(size.columns) + "x" + std::to_string(size.rows);
}

CellGlyph CodeGlyph(std::uint8_t code, const ScreenPlan& plan, RomName rom) {
    if (code < 2 * kCgramSlots) {
        // 0x00-0x07 and their mirror 0x08-0x0F are the same eight slots.
        const std::size_t slot = code % kCgramSlots;
        // A free slot keeps the Custom origin with empty rows, so it is drawn as a blank cell and
        // not as a framed one.
        CellGlyph glyph{{}, GlyphOrigin::Custom};
        if (slot < plan.cgram.size() && plan.cgram[slot].character != 0) {
            glyph.rows = plan.cgram[slot].rows;
        }
        return glyph;
    }
    return RomGlyph(rom, code);
}

// `messages` is read only here, to name the first message that does not fit, while the address of
// `result` is kept for Screen, Count and Name.
LcdScreens::LcdScreens(const LcdResult& result, const MessageList& messages, DisplaySize size,
                       RomName rom)
    : m_result(&result), m_size(size), m_rom(rom) {
    for (const ScreenPlan& plan : result.screens) {
        if (plan.messageCount <= size.rows) {
            continue;
        }
        // The first message without a row is the one named. With 5 messages on 2 rows that is the
        // third, and `more` is 5 - 2 - 1 = 2; the test above keeps the subtraction from wrapping.
        const Message message = messages.At(plan.firstMessage + size.rows);
        const std::size_t more = plan.messageCount - size.rows - 1;
        m_warnings.push_back(Diagnostic{
            SourcePlace{message.place.source, message.place.line, message.nameColumn},
            ScreenName(plan.name) + " has " + std::to_string(plan.messageCount) +
                " messages and the display " + std::to_string(size.rows) +
                (size.rows == 1 ? " row" : " rows") + "; '" + message.name + "'" +
                (more == 0 ? " is" : " and " + std::to_string(more) + " more are") + " not drawn"});
    }
    // The cells of the warnings of characters written by a last resort or as "?" where the
    // preview draws them: in a screen's first rows, before the edge.
    for (const Diagnostic& warning : result.warnings) {
        if (!warning.writtenCell ||
            (warning.kind != DiagnosticKind::Fallback && warning.kind != DiagnosticKind::Unknown)) {
            continue;
        }
        const CellPlace& cell = *warning.writtenCell;
        // The screens are runs of messages in order: the last that starts at or before it.
        const ScreenPlans& screens = result.screens;
        // A binary search in which every screen before `after` starts at or before the message,
        // and `count` screens from there are still undecided. With screens starting at messages 0,
        // 3 and 5, message 4 ends with `after` = 2, so its screen is 1 and its row 4 - 3 = 1.
        std::size_t after = 0;
        for (std::size_t count = screens.size(); count > 0;) {
            const std::size_t half = count / 2;
            if (screens.FirstMessage(after + half) <= cell.message) {
                after += half + 1;
                count -= half + 1;
            } else {
                count = half;
            }
        }
        // No screen starts at or before this message, and `after` - 1 would wrap.
        if (after == 0) {
            continue;
        }
        const std::size_t s = after - 1;
        const std::size_t row = cell.message - screens.FirstMessage(s);
        // The first test drops a message that lies behind the end of the screen's run; the other
        // two drop cells that the display has no room for.
        if (row < screens.MessageCount(s) && row < size.rows && cell.cell < size.columns) {
            // The cell is stored as its index row by row, as in ScreenPicture: row 1, cell 3 on 16
            // columns is 19.
            m_marked.emplace_back(s, row * size.columns + cell.cell);
        }
    }
    // Screen finds its marks by binary search and so needs this order. Two warnings on one cell
    // leave two equal entries, which merely set the same flag twice.
    std::sort(m_marked.begin(), m_marked.end());
}

ScreenPicture LcdScreens::Screen(std::size_t index) const {
    const ScreenPlan& plan = m_result->screens[index];
    ScreenPicture screen;
    screen.name = plan.name;
    screen.size = m_size;
    // Every cell starts as a space, so unused rows and the ends of short lines need no further
    // step.
    screen.cells.assign(m_size.columns * m_size.rows, CodeGlyph(kSpace, plan, m_rom));
    screen.marked.assign(screen.cells.size(), 0);
    const std::size_t rows = std::min(plan.messageCount, m_size.rows);
    for (std::size_t row = 0; row < rows; ++row) {
        const std::span<const std::uint8_t> codes = m_result->Codes(plan.firstMessage + row);
        const std::size_t fitting = std::min(codes.size(), m_size.columns);
        for (std::size_t column = 0; column < fitting; ++column) {
            screen.cells[row * m_size.columns + column] = CodeGlyph(codes[column], plan, m_rom);
        }
    }
    // Cell 0 is the lowest a screen can have, so this finds the screen's first mark, or the place
    // where the loop stops at once if it has none.
    const auto first = std::lower_bound(m_marked.begin(), m_marked.end(),
                                        std::pair<std::size_t, std::size_t>{index, 0});
    for (auto mark = first; mark != m_marked.end() && mark->first == index; ++mark) {
        screen.marked[mark->second] = 1;
    }
    return screen;
}

void WriteLcdText(const LcdScreens& screens, ScreenRange range, std::string& out,
                  const PieceMade& made) {
    for (std::size_t s = range.first; s < range.first + range.count; ++s) {
        AppendScreenText(screens.Screen(s), out);
        // Nothing later in the loop reads what `out` already holds, so the callback may hand the
        // text on and empty it.
        if (made) {
            made();
        }
    }
}

std::size_t LcdTextSize(const LcdScreens& screens, ScreenRange range) {
    const DisplaySize size = screens.Size();
    // "[NAME]\n", then a row's 8 lines of cells, 5 dots and a space each but the last, and
    // its blank line.
    const std::size_t rows = size.rows * (kCellRows * (size.columns * (kCellColumns + 1)) + 1);
    std::size_t bytes = 0;
    for (std::size_t s = range.first; s < range.first + range.count; ++s) {
        // The 3 are the two brackets and the newline around the name.
        bytes += screens.Name(s).size() + 3 + rows;
    }
    return bytes;
}

PictureLayout LayOutLcdPicture(const LcdScreens& screens, ScreenRange range,
                               const PictureStyle& style) {
    // With an empty callback the shapes are still built, screen by screen, and then dropped;
    // measuring costs that work.
    return WalkPicture(screens, range, style, {});
}

void WriteLcdSvg(const LcdScreens& screens, ScreenRange range, const PictureStyle& style,
                 std::string_view title, std::string& out, const PieceMade& made) {
    // The opening tag states the picture's size, so the layout has to be known before the first
    // shape is written.
    const PictureLayout layout = LayOutLcdPicture(screens, range, style);
    AppendSvgStart(out, layout.width, layout.height, PaletteOf(style.colors).page, title);
    (void)WalkPicture(screens, range, style, [&](const std::vector<Shape>& shapes) {
        for (const Shape& shape : shapes) {
            AppendSvgShape(out, shape);
        }
        if (made) {
            made();
        }
    });
    // The closing tag comes after the last call of `made`, so the caller still has to hand on what
    // is left in `out`.
    AppendSvgEnd(out);
}

RgbImage DrawLcdPicture(const LcdScreens& screens, ScreenRange range, const PictureStyle& style) {
    // The image is allocated at its full size first; the second pass then paints the shapes in
    // order.
    const PictureLayout layout = LayOutLcdPicture(screens, range, style);
    RgbImage image = BlankImage(layout.width, layout.height, PaletteOf(style.colors).page);
    (void)WalkPicture(screens, range, style, [&image](const std::vector<Shape>& shapes) {
        for (const Shape& shape : shapes) {
            DrawShape(image, shape);
        }
    });
    return image;
}

std::string LcdPictureTitle(RomName rom) {
    return "ROM " + std::string(RomNameText(rom));
}

LcdPreview PreviewLcd(const LcdResult& result, const MessageList& messages, DisplaySize size,
                      RomName rom) {
    // This object lives only for the call; the screens and warnings are copied into the result.
    const LcdScreens screens(result, messages, size, rom);
    LcdPreview preview;
    preview.rom = rom;
    preview.screens.reserve(screens.Count());
    for (std::size_t s = 0; s < screens.Count(); ++s) {
        preview.screens.push_back(screens.Screen(s));
    }
    preview.warnings = screens.Warnings();
    return preview;
}

std::string LcdPreviewText(const LcdPreview& preview) {
    std::string out;
    for (const ScreenPicture& screen : preview.screens) {
        AppendScreenText(screen, out);
    }
    return out;
}

} // namespace displaycodes
