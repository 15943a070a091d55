#include "output/RomOutput.h"

#include "lcd/LcdConvert.h"
#include "output/Formats.h"
#include "output/LcdOutput.h"
#include "text/Unicode.h"

#include "codes/HexText.h"

#include <cstdint>

namespace displaycodes {

namespace {

constexpr std::string_view kNoName = "\u25A1"; // □ where the table names no character

// The codes of a ROM: those below the first are the custom characters' and their mirror, which
// no ROM table fills; the test screen sends the others a line of the display at a time.
constexpr std::size_t kCodeCount = 256;
constexpr std::size_t kFirstRomCode = kCgramMirror + kCgramSlots;
constexpr std::size_t kCodesPerLine = 16;
static_assert(kFirstRomCode % kCodesPerLine == 0 && kCodeCount % kCodesPerLine == 0);
constexpr CForm kTestScreenForm = *RowOf(RomFormat::CArray).form;

std::string TestScreenRows(std::span<const RomCell> cells) {
    std::string rows = "{\n";
    for (std::size_t line = kFirstRomCode; line < kCodeCount; line += kCodesPerLine) {
        rows += "    /* ";
        for (std::size_t code = line; code < line + kCodesPerLine; ++code) {
            const RomCell& cell = cells[code];
            rows += IsUsable(cell) ? CommentText(cell.text) : std::string(kNoName);
        }
        rows += " */\n   ";
        for (std::size_t code = line; code < line + kCodesPerLine; ++code) {
            rows += " " + displaytools::HexText(static_cast<std::uint8_t>(code)) + ",";
        }
        rows += '\n';
    }
    return rows + '}';
}

} // namespace

void WriteRomTable(RomName rom, TextOut& out) {
    std::string& text = out.buffer;
    const auto cells = RomCells(rom);
    for (std::size_t code = 0; code < cells.size(); ++code) {
        const RomCell& cell = cells[code];
        text += displaytools::HexText(static_cast<std::uint8_t>(code));
        text += '\t';
        const bool blank = code < kFirstRomCode || cell.status == RomStatus::Blank;
        if (!blank) {
            text += ToUtf8(cell.text);
        }
        text += '\t';
        if (!blank) {
            for (std::size_t i = 0; i < cell.text.size(); ++i) {
                text += (i == 0 ? "" : " ") + CodePointName(cell.text[i]);
            }
        }
        text += '\t';
        text += RomStatusText(cell.status);
        text += '\n';
    }
    out.Spill();
}

std::string RomTable(RomName rom) {
    TextOut out;
    WriteRomTable(rom, out);
    return std::move(out.buffer);
}

void WriteRomTestScreen(RomName rom, const HeaderInfo& info, TextOut& out) {
    const std::string name(RomNameText(rom));
    CFile file;
    file.comment = "/* A test screen: send the codes " + std::to_string(kCodesPerLine) +
                   " to a line and compare each line with its\n"
                   " * comment, which gives what the " +
                   name + " ROM shows there (" + std::string(kNoName) +
                   ": no named or no sure character).\n"
                   " * Written by `" +
                   info.command + "`; do not edit. */\n";
    file.tables = [rom](const CFile::TableSink& take) {
        CTable table;
        table.comment = "\n";
        table.type = "uint8_t";
        table.name = "rom_test_screen";
        table.length = kCodeCount - kFirstRomCode;
        table.initializer = TestScreenRows(RomCells(rom));
        (void)take(table);
    };
    WriteCFile(kTestScreenForm, file, info, out);
}

std::string RomTestScreen(RomName rom, const HeaderInfo& info) {
    TextOut out;
    WriteRomTestScreen(rom, info, out);
    return std::move(out.buffer);
}

} // namespace displaycodes
