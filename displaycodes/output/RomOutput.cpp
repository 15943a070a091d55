#include "output/RomOutput.h"

#include "output/CHeader.h"
#include "output/LcdOutput.h"
#include "text/Unicode.h"

#include "codes/HexText.h"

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
        out += displaytools::HexText(static_cast<std::uint8_t>(code));
        out += '\t';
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
        out += '\t';
        out += RomStatusText(cell.status);
        out += '\n';
    }
    return out;
}

std::string RomTestScreen(RomName rom, const HeaderInfo& info) {
    const auto cells = RomCells(rom);
    const std::string name(RomNameText(rom));
    const std::string comment =
        "/* A test screen: send the codes 16 to a line and compare each line with its\n"
        " * comment, which gives what the " +
        name + " ROM shows there (" + std::string(kNoName) +
        ": no named or no sure character).\n"
        " * Written by `" +
        info.command + "`; do not edit. */\n";
    std::string rows = "{\n";
    for (std::size_t row = 0x10; row < 0x100; row += 0x10) {
        rows += "    /* ";
        for (std::size_t code = row; code < row + 0x10; ++code) {
            const RomCell& cell = cells[code];
            rows += IsUsable(cell) ? CommentText(cell.text) : std::string(kNoName);
        }
        rows += " */\n   ";
        for (std::size_t code = row; code < row + 0x10; ++code) {
            rows += " " + displaytools::HexText(static_cast<std::uint8_t>(code)) + ",";
        }
        rows += '\n';
    }
    rows += '}';
    const std::string body =
        "\n" + TableText(CForm::Header, "uint8_t", "rom_test_screen", "[240]", rows);
    return WrapOutput(CForm::Header, comment, body, info);
}

} // namespace displaycodes
