#pragma once

#include "roms/Rom.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace displaycodes {

// One character's dots as the controller's CGRAM takes them: eight rows from the top, five
// dots each, bit 4 the leftmost. Row 7 is the cursor line, used only by descenders.
using GlyphRows = std::array<std::uint8_t, 8>;

// The built-in dots of every code of A00 or A02 (data/glyphs/), 256 glyphs; codes 0x00-0x0F,
// the custom characters, hold none. Empty for the Cyrillic ROM, which has no such table.
[[nodiscard]] std::span<const GlyphRows> BuiltInGlyphs(RomName rom);

// The codes where A00 shows ASCII's own characters, but for a yen sign at 0x5C, and where the
// Cyrillic ROM's source says it draws as A00 does.
inline constexpr std::uint8_t kFirstAsciiCode = 0x20;
inline constexpr std::uint8_t kLastAsciiCode = 0x7D;

// The ROM's own dots at a code, where the project has them: every code of A00 and A02, and on
// the Cyrillic ROM the codes kFirstAsciiCode-kLastAsciiCode where its table gives A00's
// character. Nothing for the Cyrillic ROM's other codes, whose dots no source gives.
[[nodiscard]] std::optional<GlyphRows> RomDots(RomName rom, std::uint8_t code);

} // namespace displaycodes
