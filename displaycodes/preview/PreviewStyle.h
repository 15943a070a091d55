#pragma once

#include "preview/Picture.h"

#include <cstdint>

namespace displaycodes {

// What the preview's pictures look like: the module's colours and the shape of its dots.
enum class PreviewColors : std::uint8_t { Green, Blue };
enum class DotShape : std::uint8_t { Square, Round };

struct PictureStyle {
    PreviewColors colors = PreviewColors::Green;
    DotShape dots = DotShape::Square;
};

struct Palette {
    Colour page;    // around the displays
    Colour ink;     // names and captions
    Colour panel;   // the display's glass
    Colour unlit;   // a dot or segment that is off, faint as on the module
    Colour lit;     // a dot or segment that is on
    Colour outline; // the frame of a cell whose dots no source gives
    Colour mark;    // the corners around a cell written by a last resort or as "?"
};

// Green: dark dots on yellow-green; blue: white dots on blue. A mark's colour stands out from
// its glass more than the outline does (purple on the light green 3.7:1, yellow on the blue
// 5.6:1, by WCAG's luminance) and is of another hue than the outline's red or orange and the
// dots, so a marked cell and a framed one are told apart by colour as well as by shape.
[[nodiscard]] constexpr Palette PaletteOf(PreviewColors colors) {
    constexpr Colour kPage{0xF4, 0xF4, 0xF0};
    constexpr Colour kInk{0x30, 0x30, 0x30};
    if (colors == PreviewColors::Blue) {
        return Palette{kPage,
                       kInk,
                       {0x1E, 0x46, 0xD2},
                       {0x2F, 0x59, 0xDF},
                       {0xF2, 0xF6, 0xFF},
                       {0xFF, 0x9A, 0x2E},
                       {0xFF, 0xE0, 0x30}};
    }
    return Palette{kPage,
                   kInk,
                   {0xA6, 0xC8, 0x3C},
                   {0x97, 0xB8, 0x34},
                   {0x1F, 0x2C, 0x12},
                   {0xC8, 0x28, 0x1E},
                   {0x9C, 0x00, 0xA8}};
}

} // namespace displaycodes
