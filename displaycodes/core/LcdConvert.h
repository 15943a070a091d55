#pragma once

#include "core/CgramFont.h"
#include "core/Message.h"
#include "core/Rom.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace displaycodes {

struct LcdOptions {
    RomName rom = RomName::Cyrillic;
    bool lookalikes = true;
    bool cgram = true;
};

// The controller has eight custom characters; a message writes slot s as 0x08 + s, the ROM's
// mirror of 0x00-0x07, so no message holds a zero byte.
inline constexpr std::size_t kCgramSlots = 8;
inline constexpr std::uint8_t kCgramMirror = 0x08;
inline constexpr std::uint8_t kUnknownCode = 0x3F; // "?"

struct CustomCharacter {
    char32_t character;
    GlyphRows rows;
};

struct LcdResult {
    // The codes of all messages one after another, and where each message's codes end.
    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> ends;
    // The custom characters by slot: slot 0 first.
    std::vector<CustomCharacter> cgram;
    std::vector<Diagnostic> warnings;

    [[nodiscard]] std::size_t MessageCount() const { return ends.size(); }
    [[nodiscard]] std::span<const std::uint8_t> Codes(std::size_t message) const {
        const std::size_t begin = message == 0 ? 0 : ends[message - 1];
        return std::span<const std::uint8_t>(bytes).subspan(begin, ends[message] - begin);
    }
};

// Converts all messages for one display: each character is the ROM's own code, else a
// look-alike that the ROM shows, else a custom character, else "?" and a warning. The
// custom characters are planned across all messages together.
[[nodiscard]] LcdResult ConvertLcd(std::span<const Message> messages, const LcdOptions& options);

} // namespace displaycodes
