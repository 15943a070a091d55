/*
 * Maps a point of the symbol picture to a cell, a cell to its generator code and Russian
 * description, and a pixel to black or white. One numbering, 6 * row + column from the top left,
 * ties these together: HitCell returns it, ExtraSymbolCode and ExtraSymbolDescription take it, and
 * kGlyphs is ordered by it. Hit testing and drawing use the same cell sizes, so both follow a
 * change of pitch. No state is kept between calls.
 */
#include "core/ExtraSymbols.h"

#include "codes/HexText.h"

#include <string_view>

namespace codeconv {

namespace {

// Seven dot rows per symbol; bit 4 is the leftmost of the five dot columns.
using GlyphRows = std::array<Byte, 7>;

// Ordered by picker index, so entry 7 is the second cell of the second row. Moving an entry
// changes what a cell shows but not the code it yields.
constexpr std::array<GlyphRows, kSymbolCount> kGlyphs{{
    {0x17, 0x15, 0x15, 0x15, 0x17, 0x00, 0x00}, {0x17, 0x11, 0x17, 0x14, 0x17, 0x00, 0x00},
    {0x17, 0x14, 0x17, 0x11, 0x17, 0x00, 0x00}, {0x01, 0x05, 0x09, 0x1F, 0x08, 0x04, 0x00},
    {0x00, 0x00, 0x04, 0x09, 0x12, 0x09, 0x04}, {0x00, 0x00, 0x04, 0x12, 0x09, 0x12, 0x04},
    {0x00, 0x00, 0x00, 0x00, 0x09, 0x12, 0x1B}, {0x1B, 0x09, 0x12, 0x00, 0x00, 0x00, 0x00},
    {0x12, 0x1A, 0x16, 0x12, 0x07, 0x05, 0x07}, {0x03, 0x04, 0x04, 0x0E, 0x04, 0x04, 0x18},
    {0x04, 0x0A, 0x08, 0x1E, 0x08, 0x08, 0x0F}, {0x00, 0x00, 0x00, 0x04, 0x04, 0x04, 0x04},
    {0x00, 0x00, 0x0A, 0x0A, 0x0A, 0x00, 0x0E}, {0x00, 0x00, 0x0A, 0x0A, 0x0A, 0x00, 0x0A},
    {0x14, 0x08, 0x15, 0x02, 0x04, 0x08, 0x10}, {0x0E, 0x04, 0x04, 0x04, 0x04, 0x0E, 0x00},
    {0x1F, 0x0A, 0x0A, 0x0A, 0x0A, 0x1F, 0x00}, {0x04, 0x0E, 0x15, 0x04, 0x04, 0x04, 0x04},
    {0x04, 0x04, 0x04, 0x04, 0x15, 0x0E, 0x04}, {0x10, 0x12, 0x16, 0x1F, 0x16, 0x12, 0x10},
    {0x01, 0x09, 0x0D, 0x1F, 0x0D, 0x09, 0x01}, {0x10, 0x11, 0x15, 0x1F, 0x15, 0x11, 0x10},
    {0x10, 0x1C, 0x11, 0x02, 0x04, 0x08, 0x10}, {0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x09, 0x16, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x04, 0x0E, 0x0E, 0x0E, 0x1F, 0x04, 0x00},
    {0x00, 0x0A, 0x00, 0x11, 0x00, 0x0A, 0x00}, {0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E, 0x00},
    {0x11, 0x1F, 0x11, 0x1F, 0x11, 0x1F, 0x11}, {0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F},
}};

// The words for each symbol, by its generator code. A glyph that no known character matches
// has no character, and its name says what the dots draw.
struct SymbolWords {
    Byte code;
    std::string_view character;
    std::string_view name;
};

constexpr std::array<SymbolWords, kSymbolCount> kSymbolWords{{
    {0x7B, "¹⁰", "верхний индекс 10"},
    {0x7C, "¹²", "верхний индекс 12"},
    {0x7D, "¹⁵", "верхний индекс 15"},
    {0x7E, "↲", "возврат строки"},
    {0xC8, "«", "открывающая кавычка-ёлочка"},
    {0xC9, "»", "закрывающая кавычка-ёлочка"},
    {0xCA, "„", "нижняя кавычка-лапка"},
    {0xCB, "”", "верхняя кавычка-лапка"},
    {0xCC, "№", "знак номера"},
    {0xCE, "ƒ", "знак флорина"},
    {0xCF, "£", "знак фунта"},
    {0xD1, "|", "короткая вертикальная черта"},
    {0xD2, "", "две стойки с подчёркиванием: короткие стойки над чертой из трёх точек"},
    {0xD3, "‼", "двойной восклицательный знак"},
    {0xD6, "", "крестик и косая черта: маленький крестик вверху слева, черта вниз влево"},
    {0xD7, "Ⅰ", "римская цифра один"},
    {0xD8, "Ⅱ", "римская цифра два"},
    {0xD9, "↑", "стрелка вверх"},
    {0xDA, "↓", "стрелка вниз"},
    {0xDB, "⇤", "стрелка влево к черте"},
    {0xDC, "⇥", "стрелка вправо к черте"},
    {0xDD, "", "гребёнка: горизонталь и три стойки высотой 7, 3 и 5 точек слева направо"},
    {0xDE, "", "отвод и косая черта: стойка с отводом вправо вверху слева, черта вниз влево"},
    {0xE8, "¨", "трема (две точки сверху)"},
    {0xE9, "~", "тильда"},
    {0xED, "🔔", "колокольчик"},
    {0xEE, "◌", "кольцо из шести точек"},
    {0xEF, "○", "кружок"},
    {0xF4, "", "лесенка: две стойки и три перекладины"},
    {0xFF, "█", "закрашенная клетка"},
}};

bool InPicture(int x, int y) {
    return x >= 0 && x < kPickerWidth && y >= 0 && y < kPickerHeight;
}

} // namespace

std::optional<CellHit> HitCell(int x, int y) {
    for (int c = 0; c < kPickerColumns; ++c) {
        for (int r = 0; r < kPickerRows; ++r) {
            const int left = kCellWidth * c;
            const int top = kCellHeight * r;
            // Strict comparisons leave the grid lines out, so no two cells claim the same point.
            // (20, 30) lies between 19 and 38 and between 25 and 50, which gives index 6 * 1 + 1 =
            // 7.
            if (left < x && x < left + kCellWidth && top < y && y < top + kCellHeight) {
                // The largest edges are 19 * 6 = 114 and 25 * 5 = 125, so they fit a Byte; a grid
                // reaching past 255 would wrap in these casts.
                const CellFrame frame{static_cast<Byte>(left), static_cast<Byte>(left + kCellWidth),
                                      static_cast<Byte>(top), static_cast<Byte>(top + kCellHeight)};
                return CellHit{static_cast<Byte>(kPickerColumns * r + c), frame};
            }
        }
    }
    return std::nullopt;
}

Byte ExtraSymbolCode(Byte index) {
    struct Range {
        Byte first;
        Byte last;
        Byte offset;
    };
    // Each run of symbols sits at a constant distance from its index in the generator.
    static constexpr Range kRanges[] = {
        {0, 3, 0x7B},   {4, 8, 0xC4},   {9, 10, 0xC5},  {11, 13, 0xC6},
        {14, 22, 0xC8}, {23, 24, 0xD1}, {25, 27, 0xD4},
    };
    // Index 17 falls in 14..22 and gives 17 + 0xC8 = 0xD9. The ranges do not overlap, so their
    // order has no effect.
    for (const Range& range : kRanges) {
        if (index >= range.first && index <= range.last) {
            return static_cast<Byte>(index + range.offset);
        }
    }
    if (index == 28) {
        return 0xF4;
    }
    if (index == 29) {
        return 0xFF;
    }
    return index;
}

std::string ExtraSymbolDescription(Byte index) {
    if (index >= kSymbolCount) {
        return {};
    }
    // Looked up by code, so the table cannot drift from the codes the picker sends.
    const Byte code = ExtraSymbolCode(index);
    for (const SymbolWords& words : kSymbolWords) {
        if (words.code != code) {
            continue;
        }
        std::string text = displaytools::HexText(code);
        for (std::string_view part : {words.character, words.name}) {
            if (!part.empty()) {
                text += ' ';
                text += part;
            }
        }
        return text;
    }
    return {};
}

bool IsGridPixel(int x, int y) {
    return InPicture(x, y) && (x % kCellWidth == 0 || y % kCellHeight == 0);
}

bool IsInitialPickerPixelBlack(int x, int y) {
    if (!InPicture(x, y)) {
        return false;
    }
    // Returning here also keeps the closing lines, x = 114 and y = 125, from giving column 6 or
    // row 5 and an index outside the glyph's own row or past kGlyphs.
    if (IsGridPixel(x, y)) {
        return true;
    }
    const int c = x / kCellWidth;
    const int r = y / kCellHeight;
    // Dots are 2 x 2 squares on a 3-pixel pitch, starting 3 pixels into the cell.
    const int dx = x - kCellWidth * c - 3;
    const int dy = y - kCellHeight * r - 3;
    // The negative tests are needed because division truncates towards zero: dx = -1 would give k
    // = 0 and widen the first dot. A remainder of 2 is the gap between dots.
    if (dx < 0 || dy < 0 || dx % 3 == 2 || dy % 3 == 2) {
        return false;
    }
    const int k = dx / 3;
    const int m = dy / 3;
    // The margin right of and below the dots still reaches k = 5 or m = 7, outside the 5 x 7
    // glyph: offset 18 in a cell gives dx = 15.
    if (k > 4 || m > 6) {
        return false;
    }
    const GlyphRows& glyph =
        kGlyphs[static_cast<std::size_t>(kPickerColumns) * static_cast<std::size_t>(r) +
                static_cast<std::size_t>(c)];
    // Pixel (25, 28) is in cell 7 with dx = 3 and dy = 0, so k = 1 and bit 3 of the first row
    // decides.
    return ((glyph[static_cast<std::size_t>(m)] >> (4 - k)) & 1) != 0;
}

bool IsFramePixel(const CellFrame& f, int x, int y) {
    // Without this a default CellFrame would mark pixel (0, 0) as outline.
    if (f.left == f.right && f.top == f.bottom) {
        return false;
    }
    const bool onVertical = (x == f.left || x == f.right) && y >= f.top && y <= f.bottom;
    const bool onHorizontal = (y == f.top || y == f.bottom) && x >= f.left && x <= f.right;
    return onVertical || onHorizontal;
}

} // namespace codeconv
