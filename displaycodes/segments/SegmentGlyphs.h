#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace displaycodes {

// Segments a, b, c, d, e, f, g, dp by index 0..7; a lit-segment byte has segment i on bit i.
inline constexpr std::size_t kSegmentCount = 8;
inline constexpr std::array<std::string_view, kSegmentCount> kSegmentNames{"a", "b", "c", "d",
                                                                           "e", "f", "g", "dp"};
inline constexpr std::uint8_t kDotSegment = 1U << 7;

// Segments a..g (bits 0..6) of a printable ASCII character 0x20..0x7E; 0 for any other.
[[nodiscard]] std::uint8_t AsciiGlyph(char32_t character);

// A character without a glyph, shown as a blank position.
struct BlankCharacter {
    std::size_t index; // code point index in the text
    char32_t character;

    friend bool operator==(const BlankCharacter&, const BlankCharacter&) = default;
};

struct TextPositions {
    std::vector<std::uint8_t> lit; // lit segments of each position, dp on bit 7
    std::vector<BlankCharacter> blanks;
};

// One position per character. A '.' lights the dot of the position before it; when there is
// none, or its dot is already lit, the '.' takes a position of its own with only the dot.
[[nodiscard]] TextPositions SplitPositions(std::u32string_view text);

} // namespace displaycodes
