#pragma once

// What the converter shows and codes, written down from its rules for the tests, apart from
// the program's own tables. Qt-free, so the core tests use it too. The glyphs' letters and the
// Russian letters' codes, which displaycodes shares, come from codes/tests/TestTables.h.

#include "codes/tests/TestTables.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace rules {

// ---- The digit ------------------------------------------------------------------------

inline constexpr int kDigitWidth = 129;
inline constexpr int kDigitHeight = 193;

inline constexpr std::uint32_t kLitRgb = 0xFF00B400; // RGB(0, 180, 0)
inline constexpr std::uint32_t kWhiteRgb = 0xFFFFFFFF;
inline constexpr std::uint32_t kBlackRgb = 0xFF000000;
inline constexpr std::uint32_t kRedRgb = 0xFFFF0000;

// Pixels each segment covers, corners included, by flag; the outermost ring is its black
// outline. Flags: 0 top, 1 middle, 2 bottom, 3 upper-left, 4 upper-right, 5 lower-left,
// 6 lower-right, 7 dot.
struct Covered {
    int x1, y1, x2, y2;
};
inline constexpr std::array<Covered, 8> kSegments{{
    {26, 12, 80, 28},
    {26, 92, 80, 108},
    {26, 172, 80, 188},
    {4, 28, 20, 92},
    {86, 28, 102, 92},
    {4, 108, 20, 172},
    {86, 108, 102, 172},
    {108, 172, 124, 188},
}};

struct Point {
    int x, y;
};

// The middle of a segment, inside what a click on it hits.
constexpr Point SegmentCentre(int flag) {
    const Covered& s = kSegments[static_cast<std::size_t>(flag)];
    return {(s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2};
}

// The points that hit each segment, written out as ranges rather than corners: a click hits
// strictly inside the corners, so the left column and top row miss and the pixel beyond the
// covered area at the bottom right does not exist.
struct HitRange {
    int flag;
    int xFirst, xLast, yFirst, yLast;
};
inline constexpr HitRange kHitRanges[] = {
    {0, 27, 80, 13, 28},  {1, 27, 80, 93, 108}, {2, 27, 80, 173, 188},  {3, 5, 20, 29, 92},
    {4, 87, 102, 29, 92}, {5, 5, 20, 109, 172}, {6, 87, 102, 109, 172}, {7, 109, 124, 173, 188},
};

// The flag of the segment a click at (x, y) toggles, or -1.
constexpr int SegmentAt(int x, int y) {
    for (const HitRange& r : kHitRanges) {
        if (x >= r.xFirst && x <= r.xLast && y >= r.yFirst && y <= r.yLast) {
            return r.flag;
        }
    }
    return -1;
}

// ---- The port-number boxes --------------------------------------------------------------

// Items of every port-number box.
inline constexpr const char* kPortItems[8] = {"0", "1", "2", "3", "4", "5", "6", "7"};
// The item each flag's box selects as the page starts.
inline constexpr std::array<int, 8> kDefaultBoxes{0, 6, 3, 5, 1, 4, 2, 7};

// ---- The LCD page -----------------------------------------------------------------------

// Items of the line-length box and the characters per line each stands for.
inline constexpr const char* kLengthItems[6] = {"8", "12", "16", "20", "24", "40"};
inline constexpr std::array<int, 6> kLineLengths{8, 12, 16, 20, 24, 40};
// Characters the page codes at most.
inline constexpr int kCodedChars = 40;

// ---- The symbol picker ------------------------------------------------------------------

// 6 x 5 cells of 19 x 25 pixels between grid lines.
inline constexpr int kPickerWidth = 115;
inline constexpr int kPickerHeight = 126;
inline constexpr int kCellWidth = 19;
inline constexpr int kCellHeight = 25;
inline constexpr int kColumns = 6;
inline constexpr int kRows = 5;
inline constexpr int kSymbolCount = kColumns * kRows;

// Character-generator code of each picker cell.
inline constexpr std::array<int, kSymbolCount> kSymbolCodes{
    0x7B, 0x7C, 0x7D, 0x7E, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCE, 0xCF, 0xD1, 0xD2, 0xD3, 0xD6,
    0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xE8, 0xE9, 0xED, 0xEE, 0xEF, 0xF4, 0xFF,
};

// What each cell is, for its tooltip and screen readers, taken from the Cyrillic generator's
// character table: the code, the character shown there and its Russian name; where the table
// names no character, the code and a few words on the dots' shape.
inline constexpr const char* kSymbolDescriptions[kSymbolCount] = {
    "0x7B ¹⁰ верхний индекс 10",
    "0x7C ¹² верхний индекс 12",
    "0x7D ¹⁵ верхний индекс 15",
    "0x7E ↲ возврат строки",
    "0xC8 « открывающая кавычка-ёлочка",
    "0xC9 » закрывающая кавычка-ёлочка",
    "0xCA „ нижняя кавычка-лапка",
    "0xCB ” верхняя кавычка-лапка",
    "0xCC № знак номера",
    "0xCE ƒ знак флорина",
    "0xCF £ знак фунта",
    "0xD1 | короткая вертикальная черта",
    "0xD2 две стойки с подчёркиванием: короткие стойки над чертой из трёх точек",
    "0xD3 ‼ двойной восклицательный знак",
    "0xD6 крестик и косая черта: маленький крестик вверху слева, черта вниз влево",
    "0xD7 Ⅰ римская цифра один",
    "0xD8 Ⅱ римская цифра два",
    "0xD9 ↑ стрелка вверх",
    "0xDA ↓ стрелка вниз",
    "0xDB ⇤ стрелка влево к черте",
    "0xDC ⇥ стрелка вправо к черте",
    "0xDD гребёнка: горизонталь и три стойки высотой 7, 3 и 5 точек слева направо",
    "0xDE отвод и косая черта: стойка с отводом вправо вверху слева, черта вниз влево",
    "0xE8 ¨ трема (две точки сверху)",
    "0xE9 ~ тильда",
    "0xED 🔔 колокольчик",
    "0xEE ◌ кольцо из шести точек",
    "0xEF ○ кружок",
    "0xF4 лесенка: две стойки и три перекладины",
    "0xFF █ закрашенная клетка",
};

// The thirty glyphs as seven rows of five dots, "#" a set dot.
inline constexpr const char* kGlyphDots[kSymbolCount] = {
    "#.### #.#.# #.#.# #.#.# #.### ..... .....", "#.### #...# #.### #.#.. #.### ..... .....",
    "#.### #.#.. #.### #...# #.### ..... .....", "....# ..#.# .#..# ##### .#... ..#.. .....",
    "..... ..... ..#.. .#..# #..#. .#..# ..#..", "..... ..... ..#.. #..#. .#..# #..#. ..#..",
    "..... ..... ..... ..... .#..# #..#. ##.##", "##.## .#..# #..#. ..... ..... ..... .....",
    "#..#. ##.#. #.##. #..#. ..### ..#.# ..###", "...## ..#.. ..#.. .###. ..#.. ..#.. ##...",
    "..#.. .#.#. .#... ####. .#... .#... .####", "..... ..... ..... ..#.. ..#.. ..#.. ..#..",
    "..... ..... .#.#. .#.#. .#.#. ..... .###.", "..... ..... .#.#. .#.#. .#.#. ..... .#.#.",
    "#.#.. .#... #.#.# ...#. ..#.. .#... #....", ".###. ..#.. ..#.. ..#.. ..#.. .###. .....",
    "##### .#.#. .#.#. .#.#. .#.#. ##### .....", "..#.. .###. #.#.# ..#.. ..#.. ..#.. ..#..",
    "..#.. ..#.. ..#.. ..#.. #.#.# .###. ..#..", "#.... #..#. #.##. ##### #.##. #..#. #....",
    "....# .#..# .##.# ##### .##.# .#..# ....#", "#.... #...# #.#.# ##### #.#.# #...# #....",
    "#.... ###.. #...# ...#. ..#.. .#... #....", ".#.#. ..... ..... ..... ..... ..... .....",
    ".#..# #.##. ..... ..... ..... ..... .....", "..#.. .###. .###. .###. ##### ..#.. .....",
    "..... .#.#. ..... #...# ..... .#.#. .....", "..... .###. #...# #...# #...# .###. .....",
    "#...# ##### #...# ##### #...# ##### #...#", "##### ##### ##### ##### ##### ##### #####",
};

constexpr bool IsGridLine(int x, int y) {
    return x % kCellWidth == 0 || y % kCellHeight == 0;
}

// The cell whose open interior holds (x, y), or -1: grid lines and points outside hit none.
constexpr int CellAt(int x, int y) {
    if (x <= 0 || y <= 0 || x >= kColumns * kCellWidth || y >= kRows * kCellHeight ||
        IsGridLine(x, y)) {
        return -1;
    }
    return kColumns * (y / kCellHeight) + x / kCellWidth;
}

// The grid lines around a cell, from its left and top line to its right and bottom line.
struct CellLines {
    int left, top, right, bottom;
};
constexpr CellLines LinesOfCell(int cell) {
    const int left = kCellWidth * (cell % kColumns);
    const int top = kCellHeight * (cell / kColumns);
    return {left, top, left + kCellWidth, top + kCellHeight};
}

// Whether (x, y) lies on the outline of the cell's frame, corners included.
constexpr bool OnFrame(int cell, int x, int y) {
    const CellLines f = LinesOfCell(cell);
    return ((x == f.left || x == f.right) && y >= f.top && y <= f.bottom) ||
           ((y == f.top || y == f.bottom) && x >= f.left && x <= f.right);
}

// Whether a pixel of the picture is black before any click: the grid and the glyphs' dots,
// 2 x 2 squares on a 3-pixel pitch that start 3 pixels into the cell.
constexpr bool IsInitiallyBlack(int x, int y) {
    if (IsGridLine(x, y)) {
        return true;
    }
    const int c = x / kCellWidth;
    const int r = y / kCellHeight;
    for (int m = 0; m < 7; ++m) {
        for (int k = 0; k < 5; ++k) {
            const int left = kCellWidth * c + 3 + 3 * k;
            const int top = kCellHeight * r + 3 + 3 * m;
            const bool inDot = x >= left && x < left + 2 && y >= top && y < top + 2;
            if (inDot && kGlyphDots[kColumns * r + c][6 * m + k] == '#') {
                return true;
            }
        }
    }
    return false;
}

} // namespace rules
