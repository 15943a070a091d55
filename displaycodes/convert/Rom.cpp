/*
 * Finds the ROM code that shows the character, or pair of characters, at the start of a text, and
 * turns ROM names and statuses into text. Lookups go through an index made from the cell tables:
 * single code points below 0x800 sit in a directly addressed array, pairs and higher code points
 * in a sorted list. The indexes for all ROMs, with and without folded keys, are built together at
 * the first lookup and only read after that.
 */
#include "convert/Rom.h"

#include <algorithm>
#include <vector>

namespace displaycodes {

namespace {

#include "convert/RomData.inc"

// Every key of one ROM, sorted for a binary search, and a direct table for the code points
// that most texts are made of.
class RomIndex {
public:
    RomIndex(std::span<const RomCell, 256> cells, bool folded) {
        // The array's default of 0 would read as code 0x00, so entries are marked empty before the
        // first Add.
        m_direct.fill(kNone);
        // Ascending order is what lets Add keep the lowest code. Codes 0x00-0x0F belong to the
        // custom characters and never become keys.
        for (std::size_t code = 0x10; code < cells.size(); ++code) {
            const RomCell& cell = cells[code];
            if (!IsUsable(cell)) {
                continue;
            }
            Add(cell.text, static_cast<std::uint8_t>(code));
            if (folded && !cell.folded.empty()) {
                Add(cell.folded, static_cast<std::uint8_t>(code));
            }
        }
        // Match searches by bisection, so no key may be added after this sort.
        std::stable_sort(m_keys.begin(), m_keys.end(),
                         [](const Key& a, const Key& b) { return a.text < b.text; });
    }

    [[nodiscard]] std::optional<RomMatch> Match(std::u32string_view text) const {
        if (text.empty()) {
            return std::nullopt;
        }
        // Two-point keys first: they are few, and the longer match must win.
        if (text.size() >= 2 && HasPairStart(text[0])) {
            const std::u32string_view pair = text.substr(0, 2);
            const auto it =
                std::lower_bound(m_keys.begin(), m_keys.end(), pair,
                                 [](const Key& k, std::u32string_view t) { return k.text < t; });
            // lower_bound may stop at a greater key or at the end, hence both tests. Without a
            // match the first character is still tried alone.
            if (it != m_keys.end() && it->text == pair) {
                return RomMatch{it->code, 2};
            }
        }
        const char32_t first = text[0];
        if (first < m_direct.size()) {
            // A miss here is final, because Add never puts a single code point below 0x800 into
            // m_keys: U+042F is settled here, U+2192 by the search below.
            const std::int16_t code = m_direct[first];
            return code == kNone
                       ? std::nullopt
                       : std::optional<RomMatch>(RomMatch{static_cast<std::uint8_t>(code), 1});
        }
        const std::u32string_view one = text.substr(0, 1);
        const auto it =
            std::lower_bound(m_keys.begin(), m_keys.end(), one,
                             [](const Key& k, std::u32string_view t) { return k.text < t; });
        if (it != m_keys.end() && it->text == one) {
            return RomMatch{it->code, 1};
        }
        return std::nullopt;
    }

private:
    // Lies outside 0-255, so it differs from every code; this is why m_direct holds signed 16-bit
    // values.
    static constexpr std::int16_t kNone = -1;

    // Holds a view, not a copy: the cell texts must outlive the index.
    struct Key {
        std::u32string_view text;
        std::uint8_t code;
    };

    // The lowest code wins where several show the same character (ASCII before look-alikes).
    void Add(std::u32string_view text, std::uint8_t code) {
        if (text.size() == 1 && text[0] < m_direct.size()) {
            if (m_direct[text[0]] == kNone) {
                m_direct[text[0]] = code;
            }
            return;
        }
        // Repeated starts do no harm, as HasPairStart only asks whether one is present.
        if (text.size() >= 2) {
            m_pairStarts.push_back(text[0]);
        }
        if (std::none_of(m_keys.begin(), m_keys.end(),
                         [&](const Key& k) { return k.text == text; })) {
            m_keys.push_back(Key{text, code});
        }
    }

public:
    [[nodiscard]] bool HasPairStart(char32_t c) const {
        return std::find(m_pairStarts.begin(), m_pairStarts.end(), c) != m_pairStarts.end();
    }

private:
    std::array<std::int16_t, 0x800> m_direct{};
    std::vector<Key> m_keys;
    std::vector<char32_t> m_pairStarts;
};

const RomIndex& IndexOf(RomName rom, bool folded) {
    // The order must follow the values of RomName, plain before folded: with A00 as 1, its folded
    // index is 1 * 2 + 1 = 3.
    static const std::array<RomIndex, 6> indexes{
        RomIndex(kCyrillicCells, false), RomIndex(kCyrillicCells, true), RomIndex(kA00Cells, false),
        RomIndex(kA00Cells, true),       RomIndex(kA02Cells, false),     RomIndex(kA02Cells, true),
    };
    return indexes[static_cast<std::size_t>(rom) * 2 + (folded ? 1 : 0)];
}

} // namespace

std::string_view RomNameText(RomName rom) {
    switch (rom) {
    case RomName::Cyrillic:
        return "cyrillic";
    case RomName::A00:
        return "a00";
    case RomName::A02:
        return "a02";
    }
    return "cyrillic";
}

std::string_view RomStatusText(RomStatus status) {
    switch (status) {
    case RomStatus::Settled:
        return "settled";
    case RomStatus::Reading:
        return "reading";
    case RomStatus::Blank:
        return "blank";
    case RomStatus::Doubtful:
        return "doubtful";
    }
    return "doubtful";
}

std::optional<RomName> ParseRomName(std::string_view text) {
    for (const RomName rom : kRomNames) {
        // The comparison is exact, so "a00" is accepted and "A00" is not.
        if (RomNameText(rom) == text) {
            return rom;
        }
    }
    return std::nullopt;
}

std::span<const RomCell, 256> RomCells(RomName rom) {
    switch (rom) {
    case RomName::Cyrillic:
        return kCyrillicCells;
    case RomName::A00:
        return kA00Cells;
    case RomName::A02:
        return kA02Cells;
    }
    // Reached only by a value that is none of the enumerators.
    return kCyrillicCells;
}

std::optional<RomMatch> MatchRom(RomName rom, std::u32string_view text, bool folded) {
    return IndexOf(rom, folded).Match(text);
}

// Asks the index without folded keys.
bool StartsPairKey(RomName rom, char32_t character) {
    return IndexOf(rom, false).HasPairStart(character);
}

} // namespace displaycodes
