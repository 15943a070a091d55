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
};

// Green: dark dots on yellow-green; blue: white dots on blue.
[[nodiscard]] constexpr Palette PaletteOf(PreviewColors colors) {
    constexpr Colour kPage{0xF4, 0xF4, 0xF0};
    constexpr Colour kInk{0x30, 0x30, 0x30};
    if (colors == PreviewColors::Blue) {
        return Palette{kPage,
                       kInk,
                       {0x1E, 0x46, 0xD2},
                       {0x2F, 0x59, 0xDF},
                       {0xF2, 0xF6, 0xFF},
                       {0xFF, 0x9A, 0x2E}};
    }
    return Palette{kPage,
                   kInk,
                   {0xA6, 0xC8, 0x3C},
                   {0x97, 0xB8, 0x34},
                   {0x1F, 0x2C, 0x12},
                   {0xC8, 0x28, 0x1E}};
}

} // namespace displaycodes
