#pragma once

#include "lcd/LcdConvert.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace displaycodes {

// An index's mark of a slot that its screen leaves free; the pool's rows are thus 0 to 254.
inline constexpr std::uint8_t kCgramPoolFree = 0xFF;
inline constexpr std::size_t kCgramPoolLimit = kCgramPoolFree;

// Every screen's custom characters as one table, each distinct glyph (its character and its
// rows) once, in the order the screens first use them, and for each screen the pool row of
// the glyph in each slot, kCgramPoolFree where its mask leaves the slot free. A firmware with
// many screens that share glyphs keeps each glyph's 8 bytes once and 8 bytes of index a
// screen, where the tables of 8 slots would take 64 bytes a screen.
struct CgramPool {
    std::vector<CustomCharacter> glyphs;
    std::vector<std::array<std::uint8_t, kCgramSlots>> index; // one per plan, in its order
};

[[nodiscard]] CgramPool MakeCgramPool(const ScreenPlans& plans);

// The error of a pool that an index of bytes cannot hold, or none.
[[nodiscard]] std::optional<std::string> CgramPoolError(const CgramPool& pool);

} // namespace displaycodes
