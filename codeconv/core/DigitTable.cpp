/*
 * Turns glyph numbers into segment patterns, those into port bytes, and byte lists into C source
 * text. A glyph's letter bits are spread into one flag per segment, FormPortBits places the flags
 * according to the box selection, and PortByte packs the result. The anode table is derived from
 * the cathode table, so both follow the same wiring.
 */
#include "core/DigitTable.h"

#include "core/HexText.h"

namespace codeconv {

namespace {

// Bits of the segment letters a..g.
constexpr Byte A = 1U << 0;
constexpr Byte B = 1U << 1;
constexpr Byte C = 1U << 2;
constexpr Byte D = 1U << 3;
constexpr Byte E = 1U << 4;
constexpr Byte F = 1U << 5;
constexpr Byte G = 1U << 6;

// The position is the glyph number, so the order must stay 0 to F, then "-" and blank.
constexpr std::array<Byte, kGlyphCount> kGlyphs{
    A | B | C | D | E | F,     // 0
    B | C,                     // 1
    A | B | D | E | G,         // 2
    A | B | C | D | G,         // 3
    B | C | F | G,             // 4
    A | C | D | F | G,         // 5
    A | C | D | E | F | G,     // 6
    A | B | C,                 // 7
    A | B | C | D | E | F | G, // 8
    A | B | C | D | F | G,     // 9
    A | B | C | E | F | G,     // A
    C | D | E | F | G,         // b
    A | D | E | F,             // C
    B | C | D | E | G,         // d
    A | D | E | F | G,         // E
    A | E | F | G,             // F
    G,                         // -
    0,                         // blank
};

void AppendEscape(std::string& text, std::string_view prefix, Byte code) {
    text += prefix;
    text += HexDigits(code);
}

} // namespace

// A number past the table gives 0, the same as blank.
Byte GlyphLetters(std::size_t glyph) {
    return glyph < kGlyphs.size() ? kGlyphs[glyph] : Byte{0};
}

SegmentFlags GlyphFlags(std::size_t glyph) {
    SegmentFlags flags{};
    const Byte letters = GlyphLetters(glyph);
    // No glyph has the dot's bit, so the dot stays off.
    for (std::size_t letter = 0; letter < kLetterFlags.size(); ++letter) {
        // kLetterFlags translates a letter's bit position into its place among the flags. Glyph 1
        // has the letters B | C = 0x06, so shifts by 1 and 2 yield 1 and the other letters yield
        // 0.
        flags[static_cast<std::size_t>(kLetterFlags[letter])] =
            static_cast<Byte>((letters >> letter) & 1U);
    }
    return flags;
}

DigitTable CathodeDigitTable(const BoxSelection& selection) {
    DigitTable table{};
    // The table has 16 entries, so "-" and blank get no code.
    for (std::size_t glyph = 0; glyph < table.size(); ++glyph) {
        // Cleared for each glyph, so no bit carries over from the digit before.
        PortBitArray bits{};
        FormPortBits(GlyphFlags(glyph), selection, bits);
        table[glyph] = PortByte(bits);
    }
    return table;
}

DigitTable AnodeDigitTable(const BoxSelection& selection) {
    DigitTable table = CathodeDigitTable(selection);
    for (Byte& code : table) {
        code = AnodeByte(code);
    }
    return table;
}

std::string CArrayText(std::span<const Byte> codes) {
    std::string text = "{";
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // The separator belongs to the prefix of every code but the first, so an empty list gives
        // "{}".
        AppendEscape(text, i == 0 ? "0x" : ", 0x", codes[i]);
    }
    return text + "}";
}

std::string CStringText(std::span<const Byte> codes) {
    std::string text = "\"";
    for (const Byte code : codes) {
        AppendEscape(text, "\\x", code);
    }
    return text + "\"";
}

} // namespace codeconv
