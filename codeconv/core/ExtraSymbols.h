#pragma once

#include "core/Byte.h"

#include <array>
#include <optional>
#include <string>

namespace codeconv {

// The picture of extra symbols: a grid of 6 x 5 cells, each 19 x 25 pixels between lines.
inline constexpr int kPickerWidth = 115;
inline constexpr int kPickerHeight = 126;
inline constexpr int kPickerColumns = 6;
inline constexpr int kPickerRows = 5;
inline constexpr int kCellWidth = 19;
inline constexpr int kCellHeight = 25;
inline constexpr int kSymbolCount = kPickerColumns * kPickerRows;

// Pixel coordinates of the frame around the picked cell.
struct CellFrame {
    Byte left = 0;
    Byte right = 0;
    Byte top = 0;
    Byte bottom = 0;
};

struct CellHit {
    Byte index;
    CellFrame frame;
};

// The cell whose interior holds (x, y); grid lines and points outside the grid hit none.
[[nodiscard]] std::optional<CellHit> HitCell(int x, int y);

// The character-generator code of symbol `index` (0..29); every other value maps to itself.
[[nodiscard]] Byte ExtraSymbolCode(Byte index);

// What symbol `index` (0..29) is, in Russian and UTF-8, for its tooltip and screen readers:
// "0xD9 ↑ стрелка вверх", its code, the character the Cyrillic generator shows there and the
// character's name; "0xF4 лесенка: …", the code and its shape, where no character matches the
// dots. Empty for any other index.
[[nodiscard]] std::string ExtraSymbolDescription(Byte index);

[[nodiscard]] bool IsGridPixel(int x, int y);
// Whether pixel (x, y) of the picture is black before any click.
[[nodiscard]] bool IsInitialPickerPixelBlack(int x, int y);
// Whether pixel (x, y) lies on the outline of `frame`, corners included. A frame of zero size
// has no outline: its lines start and end on the same point.
[[nodiscard]] bool IsFramePixel(const CellFrame& frame, int x, int y);

} // namespace codeconv
