#include "roms/Rom.h"

#include "text/PackedText.h"

#include <algorithm>
#include <vector>

namespace displaycodes {

namespace {

#include "roms/RomData.inc"

// The tables above as the program keeps them: each cell's texts in its ROM's pool
// (PackedText.h).
struct PackedCell {
    PackedText text;
    RomStatus status{};
    PackedText folded;
};

template <std::size_t kPoints> struct PackedRom {
    std::array<PackedCell, 256> cells{};
    TextPool<kPoints> pool{};

    [[nodiscard]] constexpr RomCell Cell(std::size_t code) const {
        const PackedCell& cell = cells.at(code);
        return RomCell{pool.View(cell.text), cell.status, pool.View(cell.folded)};
    }
};

template <const std::array<RomCell, 256>& kCells> consteval auto PackRom() {
    constexpr std::size_t kPoints = [] {
        std::size_t points = 0;
        for (const RomCell& cell : kCells) {
            points += cell.text.size() + cell.folded.size();
        }
        return points;
    }();
    PackedRom<kPoints> rom;
    for (std::size_t code = 0; code < kCells.size(); ++code) {
        const RomCell& cell = kCells.at(code);
        rom.cells.at(code) =
            PackedCell{rom.pool.Add(cell.text), cell.status, rom.pool.Add(cell.folded)};
    }
    return rom;
}

constexpr auto kCyrillic = PackRom<kCyrillicCells>();
constexpr auto kA00 = PackRom<kA00Cells>();
constexpr auto kA02 = PackRom<kA02Cells>();

// Codes 0x00-0x0F are the custom characters and their mirror: they show none of the ROM's own.
constexpr std::size_t kFirstRomCode = 0x10;
// The code points that UTF-8 writes in one or two bytes, which most texts are made of.
constexpr std::size_t kDirectCodePoints = 0x800;

// Every key of one ROM, sorted for a binary search, and a direct table for the code points
// that most texts are made of.
class RomIndex {
public:
    template <std::size_t kPoints> RomIndex(const PackedRom<kPoints>& rom, bool folded) {
        m_direct.fill(kNoCode);
        for (std::size_t code = kFirstRomCode; code < rom.cells.size(); ++code) {
            const RomCell cell = rom.Cell(code);
            if (!IsUsable(cell)) {
                continue;
            }
            Add(cell.text, static_cast<std::uint8_t>(code));
            if (folded && !cell.folded.empty()) {
                Add(cell.folded, static_cast<std::uint8_t>(code));
            }
        }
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
            if (it != m_keys.end() && it->text == pair) {
                return RomMatch{it->code, 2};
            }
        }
        const char32_t first = text[0];
        if (first < m_direct.size()) {
            const std::int16_t code = m_direct[first];
            return code == kNoCode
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
    // A code point of the direct table that no code shows.
    static constexpr std::int16_t kNoCode = -1;

    struct Key {
        std::u32string_view text;
        std::uint8_t code;
    };

    // The lowest code wins where several show the same character (ASCII before look-alikes).
    void Add(std::u32string_view text, std::uint8_t code) {
        if (text.size() == 1 && text[0] < m_direct.size()) {
            if (m_direct[text[0]] == kNoCode) {
                m_direct[text[0]] = code;
            }
            return;
        }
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
    [[nodiscard]] std::span<const std::int16_t> Direct() const { return m_direct; }
    [[nodiscard]] std::span<const char32_t> PairStarts() const { return m_pairStarts; }

private:
    std::array<std::int16_t, kDirectCodePoints> m_direct{};
    std::vector<Key> m_keys;
    std::vector<char32_t> m_pairStarts;
};

// Each index is made on its first use: a run reads one ROM, and its folded keys only for a
// character that the ROM lacks.
template <const auto& kRom, bool kFolded> const RomIndex& IndexOf() {
    static const RomIndex index(kRom, kFolded);
    return index;
}

// The cells of a ROM as RomCells gives them, made on its first use (at run time: made as a
// constant, it would be a table of pointers again).
template <const auto& kRom> std::span<const RomCell, 256> CellsOf() {
    static const std::vector<RomCell> cells = [] {
        std::vector<RomCell> unpacked;
        unpacked.reserve(kRom.cells.size());
        for (std::size_t code = 0; code < kRom.cells.size(); ++code) {
            unpacked.push_back(kRom.Cell(code));
        }
        return unpacked;
    }();
    return std::span<const RomCell, 256>(cells.data(), 256);
}

const RomIndex& IndexOf(RomName rom, bool folded) {
    switch (rom) {
    case RomName::Cyrillic:
        break;
    case RomName::A00:
        return folded ? IndexOf<kA00, true>() : IndexOf<kA00, false>();
    case RomName::A02:
        return folded ? IndexOf<kA02, true>() : IndexOf<kA02, false>();
    }
    return folded ? IndexOf<kCyrillic, true>() : IndexOf<kCyrillic, false>();
}

} // namespace

std::string_view RomNameText(RomName rom) {
    for (const RomInfo& info : kRoms) {
        if (info.rom == rom) {
            return info.name;
        }
    }
    return kRoms.front().name;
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

std::span<const RomCell, 256> RomCells(RomName rom) {
    switch (rom) {
    case RomName::Cyrillic:
        return CellsOf<kCyrillic>();
    case RomName::A00:
        return CellsOf<kA00>();
    case RomName::A02:
        return CellsOf<kA02>();
    }
    return CellsOf<kCyrillic>();
}

std::optional<RomMatch> MatchRom(RomName rom, std::u32string_view text, bool folded) {
    return IndexOf(rom, folded).Match(text);
}

std::span<const std::int16_t> DirectRomCodes(RomName rom) {
    return IndexOf(rom, false).Direct();
}

std::span<const char32_t> PairKeyStarts(RomName rom) {
    return IndexOf(rom, false).PairStarts();
}

} // namespace displaycodes
