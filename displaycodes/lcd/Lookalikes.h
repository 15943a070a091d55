#pragma once

#include "roms/Rom.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace displaycodes {

// A character written as other characters of the same shape, on any ROM that shows them;
// `source` says where the likeness comes from.
struct TextLookalike {
    char32_t character;
    std::u32string_view text;
    std::string_view source;
};

// A character written as one code of one ROM, whose glyph serves for it though the ROM's
// own character is another (A00's 0xDF, a small raised ring, for the degree sign).
struct CodeLookalike {
    RomName rom;
    char32_t character;
    std::uint8_t code;
    std::string_view source;
};

// The converter's nineteen Russian letters that share a Latin letter's shape (А В Е К М Н О
// Р С Т Х Ь а е о р с у х), taken from its own code table.
[[nodiscard]] std::span<const TextLookalike> CyrillicLatinLookalikes();

// The project's own short list, tried after the compatibility forms and the Latin letters,
// sorted by character, and its row for `character`, or nullptr.
[[nodiscard]] std::span<const TextLookalike> ExtraTextLookalikes();
[[nodiscard]] const TextLookalike* FindExtraTextLookalike(char32_t character);
[[nodiscard]] std::span<const CodeLookalike> CodeLookalikes();

[[nodiscard]] std::optional<std::uint8_t> FindCodeLookalike(RomName rom, char32_t character);

} // namespace displaycodes
