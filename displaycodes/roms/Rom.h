#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace displaycodes {

enum class RomName : std::uint8_t { Cyrillic, A00, A02 };
inline constexpr std::array<RomName, 3> kRomNames{RomName::Cyrillic, RomName::A00, RomName::A02};

// "cyrillic", "a00", "a02": the names the command line takes.
[[nodiscard]] std::string_view RomNameText(RomName rom);
[[nodiscard]] std::optional<RomName> ParseRomName(std::string_view text);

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

// Whether a key of two code points starts with `character`, so that a match on it alone
// needs a look at the next one.
[[nodiscard]] bool StartsPairKey(RomName rom, char32_t character);

} // namespace displaycodes
