#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace displaycodes {

enum class RomName : std::uint8_t { Cyrillic, A00, A02 };

// Every ROM the program knows, the default first: the name the command line takes and what
// the help says of it. The option's choices, its help and the headers' comments read it.
struct RomInfo {
    RomName rom;
    std::string_view name;
    std::string_view about; // the help's word for it, or empty
};
inline constexpr std::array<RomInfo, 3> kRoms{{
    {RomName::Cyrillic, "cyrillic", ""},
    {RomName::A00, "a00", "Japanese"},
    {RomName::A02, "a02", "European"},
}};
inline constexpr std::array<RomName, kRoms.size()> kRomNames = [] {
    std::array<RomName, kRoms.size()> names{};
    for (std::size_t i = 0; i < kRoms.size(); ++i) {
        names[i] = kRoms[i].rom;
    }
    return names;
}();

// "cyrillic", "a00", "a02": the name the command line takes.
[[nodiscard]] std::string_view RomNameText(RomName rom);

// How sure the sources are of what a code shows. Only settled and reading codes are ever
// written for a character: a doubtful one counts as absent.
enum class RomStatus : std::uint8_t { Settled, Reading, Blank, Doubtful };

// "settled", "reading", "blank", "doubtful": the words of the project's tables.
[[nodiscard]] std::string_view RomStatusText(RomStatus status);

struct RomCell {
    std::u32string_view text; // the character shown; empty for CGRAM, blank and unnamed codes
    RomStatus status;
    std::u32string_view folded; // its compatibility form where that differs, else empty
};

[[nodiscard]] std::span<const RomCell, 256> RomCells(RomName rom);

[[nodiscard]] constexpr bool IsUsable(const RomCell& cell) {
    return !cell.text.empty() &&
           (cell.status == RomStatus::Settled || cell.status == RomStatus::Reading);
}

// The code that shows the characters at the start of `text`, longest match first (a few
// codes show two code points), and how many code points it covers. Keys are the cells' own
// texts, plus their compatibility forms when `folded`; 0x00-0x0F never match.
struct RomMatch {
    std::uint8_t code;
    std::size_t length;
};
[[nodiscard]] std::optional<RomMatch> MatchRom(RomName rom, std::u32string_view text, bool folded);

// What MatchRom gives each code point below U+0800 alone, unfolded: its code, or -1 where no
// code shows it; and every code point that starts a key of two. For tables made at start-up.
[[nodiscard]] std::span<const std::int16_t> DirectRomCodes(RomName rom);
[[nodiscard]] std::span<const char32_t> PairKeyStarts(RomName rom);

} // namespace displaycodes
