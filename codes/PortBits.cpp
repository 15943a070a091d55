/*
 * Forms port bytes from segments and box selections: GlyphFlags spreads a glyph's letters over the
 * flags, FormPortBits moves flags to port bits, and PortByte packs them. The digit tables run this
 * chain for each digit.
 */
#include "codes/PortBits.h"

namespace displaytools {

void FormPortBits(const SegmentFlags& lit, const BoxSelection& selection, PortBitArray& portBits) {
    for (std::size_t i = 0; i < lit.size(); ++i) {
        const int bit = selection[i];
        // Checked before the cast, which would turn -1 into a huge index.
        if (bit >= 0 && bit <= 7) {
            // An unlit segment writes its 0 too, so it can clear a bit that a lower flag set.
            portBits[static_cast<std::size_t>(bit)] = lit[i];
        }
    }
}

std::uint8_t PortByte(const PortBitArray& portBits) {
    unsigned value = 0;
    for (std::size_t k = 0; k < portBits.size(); ++k) {
        value += static_cast<unsigned>(portBits[k] & 1U) << k;
    }
    return static_cast<std::uint8_t>(value);
}

SegmentFlags GlyphFlags(std::size_t glyph) {
    SegmentFlags flags{};
    const std::uint8_t letters = GlyphLetters(glyph);
    // No glyph has the dot's bit, so the dot stays off.
    for (std::size_t letter = 0; letter < kLetterFlags.size(); ++letter) {
        // For "1" the letters are 0x06: b sets flag 4 and c flag 6.
        flags[static_cast<std::size_t>(kLetterFlags[letter])] =
            static_cast<std::uint8_t>((letters >> letter) & 1U);
    }
    return flags;
}

DigitCodes CathodeDigitTable(const BoxSelection& selection) {
    DigitCodes table{};
    for (std::size_t glyph = 0; glyph < table.size(); ++glyph) {
        // Bits no box selects stay at this 0, and become 1 in the anode table.
        PortBitArray bits{};
        FormPortBits(GlyphFlags(glyph), selection, bits);
        table[glyph] = PortByte(bits);
    }
    return table;
}

DigitCodes AnodeDigitTable(const BoxSelection& selection) {
    DigitCodes table = CathodeDigitTable(selection);
    for (std::uint8_t& code : table) {
        code = AnodeByte(code);
    }
    return table;
}

} // namespace displaytools
