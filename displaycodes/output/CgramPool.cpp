#include "output/CgramPool.h"

#include <algorithm>
#include <map>
#include <utility>

namespace displaycodes {

CgramPool MakeCgramPool(const ScreenPlans& plans) {
    CgramPool pool;
    // A glyph's pool row by what it is; the rows count past the limit so that the error can
    // say how many there are, and the index keeps no row it cannot hold.
    std::map<std::pair<char32_t, GlyphRows>, std::size_t> rows;
    pool.index.reserve(plans.size());
    for (const ScreenPlan& plan : plans) {
        std::array<std::uint8_t, kCgramSlots> index{};
        index.fill(kCgramPoolFree);
        const std::size_t slots = std::min(plan.cgram.size(), kCgramSlots);
        for (std::size_t slot = 0; slot < slots; ++slot) {
            if (((plan.slotMask >> slot) & 1U) == 0) {
                continue;
            }
            const CustomCharacter& glyph = plan.cgram[slot];
            const auto [found, added] =
                rows.try_emplace({glyph.character, glyph.rows}, pool.glyphs.size());
            if (added) {
                pool.glyphs.push_back(glyph);
            }
            if (found->second < kCgramPoolLimit) {
                index[slot] = static_cast<std::uint8_t>(found->second);
            }
        }
        pool.index.push_back(index);
    }
    return pool;
}

std::optional<std::string> CgramPoolError(const CgramPool& pool) {
    if (pool.glyphs.size() <= kCgramPoolLimit) {
        return std::nullopt;
    }
    return "--cgram-pool holds at most " + std::to_string(kCgramPoolLimit) +
           " glyphs (0xFF marks a free slot); the screens have " +
           std::to_string(pool.glyphs.size());
}

} // namespace displaycodes
