#pragma once

// The texts of a built-in table laid end to end in one array at compile time, each named by
// where it starts and its length. A table of these holds no pointer, so the loader has
// nothing to patch in it at each start of the program (a pointer in a position-independent
// program's data is one relocation, and the page it is on is copied for each run); it stays
// in read-only memory, of which a run reads only the pages it looks at.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace displaycodes {

struct PackedText {
    std::uint16_t start = 0;
    std::uint16_t size = 0;
};

template <std::size_t kPoints> struct TextPool {
    static_assert(kPoints <= std::numeric_limits<std::uint16_t>::max(),
                  "a pool's texts start at 16-bit offsets");

    std::array<char32_t, kPoints> points{};
    std::size_t used = 0;

    // Only while the table is made: it fails to compile past the pool's end.
    constexpr PackedText Add(std::u32string_view text) {
        const PackedText packed{static_cast<std::uint16_t>(used),
                                static_cast<std::uint16_t>(text.size())};
        for (const char32_t c : text) {
            points.at(used++) = c;
        }
        return packed;
    }

    [[nodiscard]] constexpr std::u32string_view View(PackedText text) const {
        return {points.data() + text.start, text.size};
    }
};

} // namespace displaycodes
