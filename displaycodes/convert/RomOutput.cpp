/*
 * Writes a ROM's cell table as text in two forms: a tab-separated list of all 256 codes, and a C
 * array whose row comments show the expected characters. Both walk the cells in code order and
 * build the whole text in memory.
 */
#include "convert/RomOutput.h"

#include "convert/LcdOutput.h"
#include "convert/Unicode.h"

#include "codeconv/core/HexText.h"

#include <cstdint>

namespace displaycodes {

namespace {

constexpr std::string_view kNoName = "\u25A1"; // □ where the table names no character

} // namespace

std::string RomTable(RomName rom) {
    std::string out;
    const auto cells = RomCells(rom);
    for (std::size_t code = 0; code < cells.size(); ++code) {
        const RomCell& cell = cells[code];
        out += codeconv::HexText(static_cast<std::uint8_t>(code));
        out += '\t';
        // Codes below 0x10 count as blank whatever their cell holds. A blank line keeps both tabs,
        // so every line has three columns.
        const bool blank = code < 0x10 || cell.status == RomStatus::Blank;
        if (!blank) {
            out += ToUtf8(cell.text);
        }
        out += '\t';
        if (!blank) {
            for (std::size_t i = 0; i < cell.text.size(); ++i) {
                out += (i == 0 ? "" : " ") + CodePointName(cell.text[i]);
            }
        }
        out += '\n';
    }
    return out;
}

std::string RomTestScreen(RomName rom) {
    const auto cells = RomCells(rom);
    const std::string name(RomNameText(rom));
    std::string out =
        "/* A test screen: send the codes 16 to a line and compare each line with its\n"
        " * comment, which gives what the " +
        name + " ROM shows there (" + std::string(kNoName) +
        ": no named or no sure character). */\n";
    out += "static const uint8_t rom_test_screen[240] = {\n";
    // Fifteen rows of 16 codes, 0x10 to 0xFF, make the 240 elements declared above.
    for (std::size_t row = 0x10; row < 0x100; row += 0x10) {
        out += "    /* ";
        for (std::size_t code = row; code < row + 0x10; ++code) {
            const RomCell& cell = cells[code];
            out += IsUsable(cell) ? CommentText(cell.text) : std::string(kNoName);
        }
        // The three spaces here and the one before each code indent the row by four, level with
        // its comment.
        out += " */\n   ";
        for (std::size_t code = row; code < row + 0x10; ++code) {
            out += " " + codeconv::HexText(static_cast<std::uint8_t>(code)) + ",";
        }
        out += '\n';
    }
    out += "};\n";
    return out;
}

} // namespace displaycodes
